// HTML hexadecimal colour text ("#RRGGBB") to an rgb colour in 0..1.
#pragma once

#include <optional>
#include <string_view>

#include "platform/core/Vector3.h"

namespace content {

// The colour, or nothing when the text is not "#" followed by exactly six hexadecimal digits.
std::optional<platform::Vector3> parseHexColor(std::string_view text);

}  // namespace content
