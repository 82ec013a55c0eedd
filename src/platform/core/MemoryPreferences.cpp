/*
 * Keeps each key's value as a variant in a sorted map. The setters go through put and the typed
 * getters through find, so a key has one value, of the type last written.
 */
#include "platform/core/MemoryPreferences.h"

namespace platform {

template <class T>
const T* MemoryPreferences::find(std::string_view key) const {
    const auto found = values_.find(key);
    // get_if gives null when the variant holds another type, so a missing key and a mistyped one
    // both lead to the fallback: after setInt("a", 1), getFloat("a", 2.0f) gives 2.
    return found == values_.end() ? nullptr : std::get_if<T>(&found->second);
}

void MemoryPreferences::put(std::string_view key, Value value) {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        // The key is copied only when it is new; lookups compare the view directly, which
        // std::less<> allows.
        values_.emplace(std::string(key), std::move(value));
    } else {
        found->second = std::move(value);
    }
}

int MemoryPreferences::getInt(std::string_view key, int fallback) const {
    const int* value = find<int>(key);
    return value ? *value : fallback;
}

float MemoryPreferences::getFloat(std::string_view key, float fallback) const {
    const float* value = find<float>(key);
    return value ? *value : fallback;
}

std::string MemoryPreferences::getString(std::string_view key, std::string_view fallback) const {
    const std::string* value = find<std::string>(key);
    return value ? *value : std::string(fallback);
}

bool MemoryPreferences::setInt(std::string_view key, int value) {
    put(key, value);
    return true;
}

bool MemoryPreferences::setFloat(std::string_view key, float value) {
    put(key, value);
    return true;
}

bool MemoryPreferences::setString(std::string_view key, std::string_view value) {
    put(key, std::string(value));
    return true;
}

bool MemoryPreferences::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

bool MemoryPreferences::deleteKey(std::string_view key) {
    const auto found = values_.find(key);
    if (found != values_.end()) values_.erase(found);
    return true;
}

bool MemoryPreferences::deleteAll() {
    values_.clear();
    return true;
}

std::vector<Preferences::Entry> MemoryPreferences::entries() const {
    std::vector<Entry> all;
    // The map's order makes the list sorted by key.
    for (const auto& [key, value] : values_) all.push_back({key, value});
    return all;
}

}  // namespace platform
