/*
 * Checks that the backdrop's camera position follows from the time given to fill, with the mesh
 * count unchanged between two times, and that filling leaves the shared random generator's
 * sequence alone.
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

TEST(MenuBackdrop, DrawsNothingFromTheGamesRandomGenerator) {
    platform::Random::shared().seed(99);
    const float expected = platform::Random::shared().value();
    // Seeding again restarts the sequence, so a single number drawn by the constructor or by fill
    // would shift the value read last.
    platform::Random::shared().seed(99);
    const content::ui::MenuBackdrop backdrop;
    platform::RenderFrame frame;
    backdrop.fill(frame, 3.0f);
    EXPECT_EQ(platform::Random::shared().value(), expected);
}

}  // namespace
}  // namespace pearlsea_test
