// The water pattern's mip levels, averaged on the CPU.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gl/WaterPattern.h"

namespace {

using platform::gl::WaterPattern;

TEST(WaterPattern, HalvedAveragesEachTwoByTwoBlockPerChannelRounded) {
    // 4x4: each 2x2 block holds its own values so a wrong row stride or offset shows.
    std::vector<std::uint8_t> rgba(4 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 4; ++c)
                rgba[static_cast<std::size_t>((y * 4 + x) * 4 + c)] = static_cast<std::uint8_t>(y * 40 + x * 10 + c);
    const std::vector<std::uint8_t> half = WaterPattern::halved(rgba, 4);
    ASSERT_EQ(half.size(), 2u * 2 * 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 4; ++c) {
                // The mean of rows 2y, 2y+1 and columns 2x, 2x+1: (80y + 20) + (20x + 5) + c.
                const int expected = 80 * y + 20 + 20 * x + 5 + c;
                EXPECT_EQ(half[static_cast<std::size_t>((y * 2 + x) * 4 + c)], expected) << x << "," << y << " ch " << c;
            }
    // 1 + 2 + 2 + 2 = 7: rounded half up to 2, not truncated to 1.
    const std::vector<std::uint8_t> two{1, 0, 0, 255, 2, 0, 0, 255, 2, 0, 0, 255, 2, 0, 0, 255};
    EXPECT_EQ(WaterPattern::halved(two, 2), (std::vector<std::uint8_t>{2, 0, 0, 255}));
}

TEST(WaterPattern, TheChainReachesOnePixelAndKeepsTheMean) {
    std::vector<std::uint8_t> level = WaterPattern::make().rgba;
    long total = 0;
    for (std::size_t i = 0; i < level.size(); i += 4) total += level[i];
    const long mean = total / (WaterPattern::kSize * WaterPattern::kSize);
    for (int size = WaterPattern::kSize; size > 1; size /= 2) level = WaterPattern::halved(level, size);
    ASSERT_EQ(level.size(), 4u);
    EXPECT_NEAR(level[0], mean, 3);
    EXPECT_EQ(level[3], 255);
}

}  // namespace
