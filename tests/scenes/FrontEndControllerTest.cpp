/*
 * Checks how the front-end canvas answers single actions: the track a level restarts, a held win
 * or Escape key, a second load of the scene, and a start-up without music. The tests boot the
 * fixture's scene, act through calls, keys or frames, then read the panels, play counts and
 * console back. Start-up already plays a track once, so play counts are compared with a snapshot
 * taken just before the act.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scenes/FrontEndFixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace pearlsea_test {
namespace {

TEST_F(FrontEndTest, EachLevelPlaysItsTrackRoundTheList) {
    struct Row {
        int level;
        std::size_t track;
    };
    // Level L takes track (L - 1) % 3, and levels below 1 take the first: 5 gives 4 % 3 = 1, 3
    // gives 2, -1 gives 0.
    const Row rows[] = {{1, 0}, {4, 0}, {7, 0}, {2, 1}, {5, 1}, {3, 2}, {0, 0}, {-1, 0}};
    boot();
    ASSERT_EQ(canvas().music.size(), 3u);
    for (const Row& row : rows) {
        SCOPED_TRACE("level " + std::to_string(row.level));
        Global::LEVEL_CURRENT(row.level);
        std::vector<int> expected = trackPlays();
        expected[row.track] += 1;
        canvas().ShowMenu();
        EXPECT_EQ(trackPlays(), expected);
    }
}

TEST_F(FrontEndTest, HoldingNWinsAtOnceAndThenAtMostEveryHalfSecond) {
    boot();
    // Sixty held frames leave room for a win on the first and one about thirty frames later; the
    // next would fall due only as the key comes up. Two wins take the first count from 1 to 3.
    press(platform::Key::N, 60);  // one second of game time
    EXPECT_THAT(panels(), ElementsAre("result", "background"));
    EXPECT_EQ(logged("Show result increase level 1"), 1u);
    EXPECT_EQ(logged("Show result increase level 2"), 1u);
    EXPECT_EQ(Global::LEVEL_CURRENT(), 2);
    EXPECT_THAT(Global::AvailLevel(), ElementsAre(3, 0, 0, 0, 0));
    press(platform::Key::N, 1);  // the half second has long passed
    EXPECT_EQ(Global::LEVEL_CURRENT(), 3);
}

TEST_F(FrontEndTest, EscapeShowsTheMenuOncePerPressAndPauses) {
    boot();
    canvas().ShowChapters();
    const std::vector<int> before = trackPlays();
    press(platform::Key::Escape, 20);
    EXPECT_TRUE(Global::isPaused);
    EXPECT_THAT(panels(), ElementsAre("menu", "background"));
    EXPECT_EQ(trackPlays()[0], before[0] + 1) << "a held key restarts the music once";
    press(platform::Key::Escape, 1);
    EXPECT_EQ(trackPlays()[0], before[0] + 2);
}

TEST_F(FrontEndTest, ASecondCanvasDestroysItselfAndTheFirstKeepsItsScreen) {
    boot();
    canvas().ShowChapters();
    UI_Canvas* first = UI_Canvas::Instance.get();
    engine->scenes().loadScene(scenes::kFrontEndScene);  // build index 0: not the level
    frames(1);
    EXPECT_EQ(UI_Canvas::Instance.get(), first);
    std::size_t controllers = 0;
    // Looks through every live scene, so a leftover duplicate is counted wherever it sits.
    for (platform::Scene* scene : engine->liveScenes())
        for (const auto& object : scene->objects()) controllers += object->getComponents<UI_Canvas>().size();
    EXPECT_EQ(controllers, 1u);
    EXPECT_THAT(panels(), ElementsAre("chapters", "background"));
    tap("ChaptersRect", 0);  // the first canvas still answers
    EXPECT_THAT(panels(), ElementsAre("levels", "background"));
}

TEST_F(FrontEndTest, ASceneWithoutMusicStopsTheMenuWithAMessageNotACrash) {
    // TearDown would otherwise fail on the "SCENE:" line this test provokes. The first frame is
    // held back because start-up runs in it, and the tracks must be gone by then.
    expectNoStops = false;
    boot(false);
    canvas().music.clear();
    frames(1);
    EXPECT_TRUE(
        engine->console().contains("SCENE: UI_Canvas.start on 'Canvas' stopped: UI_Canvas has no music tracks"));
    EXPECT_THAT(panels(), ElementsAre("menu", "background"));
}

}  // namespace
}  // namespace pearlsea_test
