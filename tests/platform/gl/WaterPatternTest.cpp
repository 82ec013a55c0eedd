// The water pattern's mip levels are averaged on the CPU: each 2x2 block into one pixel, every
// channel on its own, rounded to nearest.
#include <gtest/gtest.h>

#include "platform/gl/WaterPattern.h"

namespace {

using platform::gl::WaterPattern;
using Pixels = std::vector<std::uint8_t>;

TEST(WaterPatternMips, EachLevelAveragesTwoByTwoBlocksPerChannel) {
    // A 4x4 image: the top-left block a checker of black and white, the rest a flat colour.
    Pixels image(4 * 4 * 4, 0);
    const auto set = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
        std::uint8_t* p = &image[static_cast<std::size_t>(y * 4 + x) * 4];
        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) set(x, y, 10, 20, 30, 255);
    set(0, 0, 0, 0, 0, 255), set(1, 0, 255, 255, 255, 255), set(0, 1, 255, 255, 255, 255), set(1, 1, 0, 0, 0, 255);
    set(3, 3, 11, 21, 31, 0);  // a quarter of a block one step brighter, and see-through

    const Pixels half = WaterPattern::halved(image, 4);
    ASSERT_EQ(half.size(), 2u * 2 * 4);
    const struct {
        int x, y;
        std::uint8_t r, g, b, a;
    } cases[] = {{0, 0, 128, 128, 128, 255}, {1, 0, 10, 20, 30, 255}, {0, 1, 10, 20, 30, 255}, {1, 1, 10, 20, 30, 191}};
    for (const auto& c : cases) {
        const std::uint8_t* p = &half[static_cast<std::size_t>(c.y * 2 + c.x) * 4];
        EXPECT_EQ(p[0], c.r) << c.x << "," << c.y;
        EXPECT_EQ(p[1], c.g) << c.x << "," << c.y;
        EXPECT_EQ(p[2], c.b) << c.x << "," << c.y;
        EXPECT_EQ(p[3], c.a) << c.x << "," << c.y;
    }
    const Pixels last = WaterPattern::halved(WaterPattern::halved(half, 2), 1);
    EXPECT_EQ(last.size(), 4u) << "a 1x1 image stays one pixel";
}

TEST(WaterPatternMips, TheWholeChainOfThePatternKeepsItsMeanColour) {
    Pixels level = WaterPattern::make().rgba;
    const auto mean = [](const Pixels& p, int channel) {
        double sum = 0;
        for (std::size_t i = static_cast<std::size_t>(channel); i < p.size(); i += 4) sum += p[i];
        return sum / static_cast<double>(p.size() / 4);
    };
    const double red = mean(level, 0), green = mean(level, 1);
    for (int size = WaterPattern::kSize; size > 1; size /= 2) level = WaterPattern::halved(level, size);
    ASSERT_EQ(level.size(), 4u);
    EXPECT_NEAR(level[0], red, 2.0);
    EXPECT_NEAR(level[1], green, 2.0);
    EXPECT_EQ(level[3], 255);
}

}  // namespace
