/*
 * Checks that the menu's moving sea is worked out from the arguments of fill(): the clock sets the
 * camera, and an optional last value from 0 to 1 sets how far the sea has faded in. Each test
 * fills fresh RenderFrames from one backdrop and compares them, so a difference between two frames
 * comes from the arguments alone. The fade tests take a frame without the last argument as their
 * reference for the fog colour and the mesh count.
 */
#include <gtest/gtest.h>

#include "content/ui/MenuBackdrop.h"
#include "platform/core/Random.h"

namespace pearlsea_test {
namespace {

TEST(MenuBackdrop, DriftsWithTimeAndFillsTheWholeThreeDPart) {
    const content::ui::MenuBackdrop backdrop;
    platform::RenderFrame now, later;
    backdrop.fill(now, 10.0f);
    backdrop.fill(later, 11.0f);
    EXPECT_GT(now.meshes.size(), 50u) << "a reef, not an empty plain";
    EXPECT_TRUE(now.skybox);
    EXPECT_NE(now.camera.eye, later.camera.eye);
    EXPECT_EQ(now.meshes.size(), later.meshes.size());
    platform::RenderFrame again;
    backdrop.fill(again, 10.0f);
    EXPECT_EQ(again.camera.eye, now.camera.eye) << "the clock alone moves it";
}

// The first menu frame has no 3D at all, only the sea's colour; then the sea fades in through a
// veil of that colour laid under the whole UI.
TEST(MenuBackdrop, FadesInFromTheWatersColourUnderTheUi) {
    const content::ui::MenuBackdrop backdrop;
    platform::RenderFrame full;
    backdrop.fill(full, 2.0f);
    const platform::UiItem button = platform::uiRect(10, 10, 100, 40, {1, 1, 1, 1});

    platform::RenderFrame first;
    first.ui = {button};
    backdrop.fill(first, 2.0f, 0.0f);
    EXPECT_TRUE(first.meshes.empty());
    EXPECT_FALSE(first.skybox);
    EXPECT_FALSE(first.fog.enabled);
    EXPECT_EQ(first.clearColor, full.fog.color);
    EXPECT_EQ(first.ui.size(), 1u);

    platform::RenderFrame fading;
    fading.ui = {button};
    backdrop.fill(fading, 2.0f, 0.25f);
    EXPECT_EQ(fading.meshes.size(), full.meshes.size());
    ASSERT_EQ(fading.ui.size(), 2u);
    const platform::UiItem& veil = fading.ui.front();
    EXPECT_EQ(veil.width, static_cast<float>(fading.width));
    EXPECT_EQ(veil.height, static_cast<float>(fading.height));
    // The veil's alpha is what is left of the fade, 1 - 0.25 = 0.75, over the same fog colour that
    // cleared the first frame, so the two stages join without a jump.
    EXPECT_EQ(veil.color, platform::Color4(full.fog.color, 0.75f));

    EXPECT_TRUE(full.ui.empty()) << "no veil once the sea shows in full";
}

TEST(MenuBackdrop, DrawsNothingFromTheGamesRandomGenerator) {
    // Seeding with 99 twice makes the generator repeat itself. A draw by the constructor or by
    // fill() would move the shared state on, and the last value() would no longer equal the first.
    platform::Random::shared().seed(99);
    const float expected = platform::Random::shared().value();
    platform::Random::shared().seed(99);
    const content::ui::MenuBackdrop backdrop;
    platform::RenderFrame frame;
    backdrop.fill(frame, 3.0f);
    EXPECT_EQ(platform::Random::shared().value(), expected);
}

}  // namespace
}  // namespace pearlsea_test
