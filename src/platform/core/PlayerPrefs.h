// The game's way into the preferences store: static calls over the store the runner installed.
// Every call reads or writes the store itself; nothing is cached here.
#pragma once

#include <cassert>
#include <string>
#include <string_view>

#include "platform/core/Preferences.h"

namespace platform {

class PlayerPrefs {
public:
    // The runner (or a test) installs the store before any game code runs; null uninstalls.
    static void install(Preferences* store) { store_ = store; }
    static Preferences& store() {
        assert(store_ && "No preferences store installed: call PlayerPrefs::install first");
        return *store_;
    }

    static int getInt(std::string_view key, int fallback = 0) { return store().getInt(key, fallback); }
    static float getFloat(std::string_view key, float fallback = 0.0f) {
        return store().getFloat(key, fallback);
    }
    static std::string getString(std::string_view key, std::string_view fallback = "") {
        return store().getString(key, fallback);
    }
    static bool setInt(std::string_view key, int value) { return store().setInt(key, value); }
    static bool setFloat(std::string_view key, float value) { return store().setFloat(key, value); }
    static bool setString(std::string_view key, std::string_view value) {
        return store().setString(key, value);
    }
    static bool hasKey(std::string_view key) { return store().hasKey(key); }
    static bool deleteKey(std::string_view key) { return store().deleteKey(key); }
    // False while progress is kept in memory only (the store is locked, full or not yet open):
    // for the on-screen notice that it is not being saved.
    static bool saving() { return store().saving(); }

private:
    static inline Preferences* store_ = nullptr;
};

}  // namespace platform
