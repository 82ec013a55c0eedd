/*
 * Ties each key name to a member of Levels::Constants and its range in one table, which the
 * parsing, the summary and the help text all walk, so a new row reaches all three. A setting
 * changes the caller's constants only after its value has passed every check.
 */
#include "app/running/WhatIf.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace app {
namespace {

struct Key {
    const char* name;
    float Levels::Constants::*field;
    float min;
    float max;
};

// The ranges keep every level playable: a time of at least a second, a positive divisor, a
// health of at least one.
constexpr Key kKeys[] = {
    {"time-floor", &Levels::Constants::timeFloor, 1.0f, 600.0f},
    {"draw-low", &Levels::Constants::drawLow, 0.1f, 50.0f},
    {"draw-top", &Levels::Constants::drawTop, 0.0f, 60.0f},
    {"health-per-second", &Levels::Constants::healthPerSecond, 0.0f, 1.0f},
    {"health-extra", &Levels::Constants::healthExtra, 0.0f, 20.0f},
};

// %g drops trailing zeros, so 600.0f reads as 600.
std::string shortNumber(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

std::string WhatIf::keys() {
    std::string text;
    for (const Key& key : kKeys)
        text += (text.empty() ? "" : ", ") + std::string(key.name) + " (" + shortNumber(key.min) + " to " +
                shortNumber(key.max) + ")";
    return text;
}

bool WhatIf::apply(const std::string& setting, Levels::Constants& constants, std::string& why) {
    const auto equals = setting.find('=');
    // Without an '=', substr() takes the whole setting as the name, and the empty value is refused
    // below with the key's range.
    const std::string name = setting.substr(0, equals);
    for (const Key& key : kKeys) {
        if (name != key.name) continue;
        const std::string text = equals == std::string::npos ? std::string() : setting.substr(equals + 1);
        float value = 0;
        const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The end test refuses trailing text such as "15s". from_chars accepts "nan", which would
        // slip through both range comparisons, so isfinite() is needed.
        if (text.empty() || failed != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
            value < key.min || value > key.max) {
            why = std::string(key.name) + " wants a number from " + shortNumber(key.min) + " to " +
                  shortNumber(key.max) + ", not '" + text + "'";
            return false;
        }
        constants.*key.field = value;
        return true;
    }
    why = "'" + name + "' is not a constant of the level formula; the constants are " + keys();
    return false;
}

std::string WhatIf::describe(const Levels::Constants& constants) {
    // Default constants are the yardstick, so a key set to its default value is not listed.
    const Levels::Constants game;
    std::string text;
    for (const Key& key : kKeys)
        if (constants.*key.field != game.*key.field)
            text += (text.empty() ? "" : " ") + std::string(key.name) + "=" + shortNumber(constants.*key.field);
    return text;
}

}  // namespace app
