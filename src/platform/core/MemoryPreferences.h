// A preferences store held in memory: for tests, and the fallback when the file store cannot be
// opened (values then last for this run only). Same rules as the file store: one value per key,
// the last write decides its type, and reading it as another type gives the fallback.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>

#include "platform/core/Preferences.h"

namespace platform {

class MemoryPreferences final : public Preferences {
public:
    // No: it stands in for a file store that cannot be used, and says so through saving().
    enum class Saving { Yes, No };
    explicit MemoryPreferences(Saving saving = Saving::Yes) : saving_(saving == Saving::Yes) {}

    int getInt(std::string_view key, int fallback = 0) const override;
    float getFloat(std::string_view key, float fallback = 0.0f) const override;
    std::string getString(std::string_view key, std::string_view fallback = "") const override;
    bool setInt(std::string_view key, int value) override;
    bool setFloat(std::string_view key, float value) override;
    bool setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) const override;
    bool deleteKey(std::string_view key) override;  // true also when the key was absent
    bool deleteAll() override;
    std::vector<Entry> entries() const override;
    // Every write is already in memory: a transaction has nothing to hold back.
    bool beginTransaction() override { return true; }
    bool commitTransaction() override { return true; }
    bool saving() const override { return saving_; }

private:
    using Value = std::variant<int, float, std::string>;
    template <class T>
    const T* find(std::string_view key) const;
    void put(std::string_view key, Value value);

    std::map<std::string, Value, std::less<>> values_;
    bool saving_;
};

}  // namespace platform
