/*
 * Converts the level record to and from a JSON object with one "levels" list. Reading checks the
 * entries one by one and throws at the first bad one, naming its index.
 */
#include "AvaliableLevels.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// The entry as a 32-bit integer; empty for fractions, texts and values out of range.
std::optional<int> asInt(const nlohmann::json& entry) {
    constexpr std::int64_t low = std::numeric_limits<int>::min();
    constexpr std::int64_t high = std::numeric_limits<int>::max();
    // Tested first because the library also counts unsigned numbers as integers, and a huge one
    // read as signed would wrap. 2147483647 passes, 2147483648 is refused.
    if (entry.is_number_unsigned()) {
        const auto value = entry.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(high)) return std::nullopt;
        return static_cast<int>(value);
    }
    if (!entry.is_number_integer()) return std::nullopt;
    const auto value = entry.get<std::int64_t>();
    if (value < low || value > high) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

void to_json(nlohmann::json& json, const AvaliableLevels& record) { json = nlohmann::json{{"levels", record.levels}}; }

void from_json(const nlohmann::json& json, AvaliableLevels& record) {
    const nlohmann::json& list = json.at("levels");
    if (!list.is_array()) throw std::invalid_argument("\"levels\" is not a list");
    std::vector<int> levels;
    levels.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto value = asInt(list[i]);
        if (!value) throw std::invalid_argument("levels[" + std::to_string(i) + "] is not a 32-bit integer");
        levels.push_back(*value);
    }
    // Assigned only after the whole list has passed, so a throw leaves the caller's record as it
    // was.
    record.levels = std::move(levels);
}
