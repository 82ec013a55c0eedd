// The headless render backend: what it keeps of a frame and how it estimates text widths.
#include <gtest/gtest.h>

#include "platform/render/NullRenderBackend.h"
#include "platform/render/TestMeshes.h"

namespace {

using platform::NullRenderBackend;
using platform::uiRect;
using platform::uiText;

// The second draw replaces only the ui, so the same single mesh goes into both frames. A count of
// 1 rather than 2 shows that meshes are counted per frame, while the number of frames goes on
// adding up.
TEST(NullRenderBackend, KeepsTheTextsOfTheLastFrameInDrawOrder) {
    NullRenderBackend null;
    platform::RenderFrame frame;
    frame.meshes = {{pearlsea_test::square("a"), pearlsea_test::placed({0, 0, 5})}};
    frame.ui = {uiText("12", 0, 0, 20), uiRect(0, 0, 10, 10, {1, 1, 1, 1}), uiText("00:59", 0, 0, 20)};
    null.draw(frame);
    frame.ui = {uiText("MENU", 0, 0, 40)};
    null.draw(frame);
    EXPECT_EQ(null.textsLastFrame(), (std::vector<std::string>{"MENU"}));
    EXPECT_EQ(null.meshDrawsLastFrame(), 1);
    EXPECT_EQ(null.framesDrawn(), 2);
}

TEST(NullRenderBackend, EstimatesWidthByCharactersNotBytesAndTakesTheWidestLine) {
    const NullRenderBackend null;
    // Each accented letter takes two bytes in UTF-8, so these five bytes must measure as three
    // characters.
    EXPECT_FLOAT_EQ(null.measureText("\xc3\xa9t\xc3\xa9", 20), null.measureText("ete", 20));  // "été"
    // The widest line stands in the middle, so measuring only the first or the last line would
    // fail here.
    EXPECT_FLOAT_EQ(null.measureText("ab\nabcd\nabc", 20), null.measureText("abcd", 20));
    EXPECT_GT(null.measureText("abcd", 20, true), null.measureText("abcd", 20, false));
    EXPECT_FLOAT_EQ(null.measureText("abcd", 40), 2 * null.measureText("abcd", 20));
    EXPECT_FLOAT_EQ(null.measureText("", 20), 0.0f);
}

}  // namespace
