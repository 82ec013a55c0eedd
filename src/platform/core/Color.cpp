/*
 * Reads hexadecimal colour text by checking its shape first, then its digits one channel at a
 * time.
 */
#include "platform/core/Color.h"

#include <array>

namespace platform {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Color> parseHtmlColor(std::string_view text) {
    if (text.empty() || text.front() != '#') return std::nullopt;
    const std::string_view hex = text.substr(1);
    // Short forms repeat each digit ("#F80" is "#FF8800").
    const bool shortForm = hex.size() == 3 || hex.size() == 4;
    if (!shortForm && hex.size() != 6 && hex.size() != 8) return std::nullopt;
    const std::size_t width = shortForm ? 1 : 2;
    const std::size_t channels = hex.size() / width;

    // Alpha starts at 1 and is overwritten only when a fourth channel is present.
    std::array<float, 4> values{0.0f, 0.0f, 0.0f, 1.0f};
    for (std::size_t channel = 0; channel < channels; ++channel) {
        const int high = hexDigit(hex[channel * width]);
        // With a width of 1 both indexes fall on the same digit, which doubles it: the 8 of "#F80"
        // gives 8 * 16 + 8 = 136, or about 0.533.
        const int low = hexDigit(hex[channel * width + width - 1]);
        if (high < 0 || low < 0) return std::nullopt;
        values[channel] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return Color{values[0], values[1], values[2], values[3]};
}

}  // namespace platform
