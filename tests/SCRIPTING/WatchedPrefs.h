// A preferences store over another that counts reads of one key and records the keys written
// and where transactions begin and end, for tests of what reaches the store together.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Preferences.h"

namespace pearlsea_test {

class WatchedPrefs final : public platform::Preferences {
public:
    explicit WatchedPrefs(platform::Preferences& inner) : inner_(inner) {}
    int getInt(std::string_view key, int fallback) const override {
        noteRead(key);
        return inner_.getInt(key, fallback);
    }
    float getFloat(std::string_view key, float fallback) const override { return inner_.getFloat(key, fallback); }
    std::string getString(std::string_view key, std::string_view fallback) const override {
        if (key == "AvailLevel") ++availLevelReads;
        noteRead(key);
        return inner_.getString(key, fallback);
    }
    bool setInt(std::string_view key, int value) override {
        note(key);
        return inner_.setInt(key, value);
    }
    bool setFloat(std::string_view key, float value) override {
        note(key);
        return inner_.setFloat(key, value);
    }
    bool setString(std::string_view key, std::string_view value) override {
        note(key);
        return inner_.setString(key, value);
    }
    bool hasKey(std::string_view key) const override { return inner_.hasKey(key); }
    bool deleteKey(std::string_view key) override { return inner_.deleteKey(key); }
    bool deleteAll() override { return inner_.deleteAll(); }
    std::vector<Entry> entries() const override { return inner_.entries(); }
    bool beginTransaction() override {
        ++depth_;
        journal.push_back("begin");
        return inner_.beginTransaction();
    }
    bool commitTransaction() override {
        --depth_;
        journal.push_back("commit");
        return inner_.commitTransaction();
    }

    mutable int availLevelReads = 0;
    // Reads of the open-level and open-chapter counts outside any transaction.
    mutable int progressReadsOutside = 0;
    std::vector<std::string> journal;  // "begin", "commit" and the keys written, in order

private:
    void note(std::string_view key) { journal.emplace_back(key); }
    void noteRead(std::string_view key) const {
        if ((key == "AvailLevel" || key == "AvailChapters") && depth_ == 0) ++progressReadsOutside;
    }
    platform::Preferences& inner_;
    int depth_ = 0;
};

}  // namespace pearlsea_test
