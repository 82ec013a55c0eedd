// A colour as four floats in 0..1, and parsing of HTML hexadecimal colour text ("#RGB", "#RGBA",
// "#RRGGBB", "#RRGGBBAA"; each byte divided by 255, alpha 1 when not given). Colour names are not
// read: every colour text of the game is hexadecimal.
#pragma once

#include <optional>
#include <string_view>

#include "platform/core/Vector3.h"

namespace platform {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    Vector3 rgb() const { return {r, g, b}; }
    bool operator==(const Color&) const = default;
};

// Empty for anything else: no "#", wrong length, a non-hexadecimal digit, surrounding spaces.
std::optional<Color> parseHtmlColor(std::string_view text);

}  // namespace platform
