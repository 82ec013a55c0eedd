#include "content/HexColor.h"

namespace content {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<platform::Vector3> parseHexColor(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    platform::Vector3 color{};
    for (int channel = 0; channel < 3; ++channel) {
        const int high = hexDigit(text[1 + channel * 2]);
        const int low = hexDigit(text[2 + channel * 2]);
        if (high < 0 || low < 0) return std::nullopt;
        color[channel] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return color;
}

}  // namespace content
