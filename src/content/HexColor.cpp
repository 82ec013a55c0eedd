#include "content/HexColor.h"

#include "platform/core/Color.h"

namespace content {

std::optional<platform::Vector3> parseHexColor(std::string_view text) {
    // Only the six-digit form: the level texts are written so.
    if (text.size() != 7) return std::nullopt;
    const auto color = platform::parseHtmlColor(text);
    if (!color) return std::nullopt;
    return color->rgb();
}

}  // namespace content
