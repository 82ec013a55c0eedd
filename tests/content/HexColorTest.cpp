/*
 * Runs a table of texts through the colour parser, checking that well-formed ones give each byte
 * divided by 255 and that malformed ones give no value.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/HexColor.h"

namespace content {
namespace {

struct HexCase {
    std::string why;
    std::string text;
    std::optional<platform::Vector3> bytes;  // 0..255 each, or nothing when it must not parse
};

TEST(HexColor, ParsesOnlyHashAndSixHexDigits) {
    const HexCase cases[] = {
        {"upper case", "#35815B", platform::Vector3(53, 129, 91)},
        {"lower case", "#4fa0d7", platform::Vector3(79, 160, 215)},
        {"extremes", "#00FF00", platform::Vector3(0, 255, 0)},
        {"no hash", "35815B", std::nullopt},
        {"too short", "#35815", std::nullopt},
        {"too long", "#35815B0", std::nullopt},
        {"not a hex digit", "#35G15B", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const HexCase& c : cases) {
        SCOPED_TRACE(c.why);
        const auto color = parseHexColor(c.text);
        // Stops on a mismatch, so a parsed colour below guarantees that the expected bytes exist
        // too. For "#35815B" the red channel must then be 53 / 255, about 0.208.
        ASSERT_EQ(color.has_value(), c.bytes.has_value());
        if (color) {
            for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ((*color)[i], (*c.bytes)[i] / 255.0f);
        }
    }
}

}  // namespace
}  // namespace content
