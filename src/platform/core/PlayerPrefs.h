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
    static float getFloat(std::string_view key, float fallback = 0.0f) { return store().getFloat(key, fallback); }
    static std::string getString(std::string_view key, std::string_view fallback = "") {
        return store().getString(key, fallback);
    }
    static bool setInt(std::string_view key, int value) { return store().setInt(key, value); }
    static bool setFloat(std::string_view key, float value) { return store().setFloat(key, value); }
    static bool setString(std::string_view key, std::string_view value) { return store().setString(key, value); }
    static bool hasKey(std::string_view key) { return store().hasKey(key); }
    static bool deleteKey(std::string_view key) { return store().deleteKey(key); }
    // False while progress is kept in memory only (the store is locked, full or not yet open):
    // for the on-screen notice that it is not being saved.
    static bool saving() { return store().saving(); }

    // A read-modify-write through these calls, as Preferences::update runs one: a copy the store
    // runs again later works on that store, installed here for the length of the run.
    template <class Operation>
    static auto update(Operation operation) {
        return store().update([operation](Preferences& on) {
            const Installed use(on);
            return operation();
        });
    }

private:
    class Installed {
    public:
        explicit Installed(Preferences& store) : before_(store_) { store_ = &store; }
        ~Installed() { store_ = before_; }
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;

    private:
        Preferences* before_;
    };

    static inline Preferences* store_ = nullptr;
};

}  // namespace platform
