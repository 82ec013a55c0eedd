/*
 * Checks the chapter and level lists, the preloader and the back buttons through the front-end
 * fixture. The list tests boot, write the player's progress into Global, have the canvas show a
 * list, then read back the lock states of its buttons. Progress has to be set before the list is
 * shown, since the buttons are made from it. Taps then show where an open button leads and that a
 * locked one changes nothing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scenes/FrontEndFixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace pearlsea_test {
namespace {

// n open buttons, then locked ones up to total.
std::vector<std::string> openThenLocked(std::size_t open, std::size_t total) {
    // For example, 3 open of 5 gives open, open, open, locked, locked. The second bound in the
    // loop keeps an open count above total from writing past the end.
    std::vector<std::string> states(total, "locked");
    for (std::size_t i = 0; i < open && i < total; ++i) states[i] = "open";
    return states;
}

TEST_F(FrontEndTest, TheChapterListOpensAButtonPerCompletedChapterAndIsRebuiltWithoutDuplicates) {
    boot();
    Global::AvailChapters(2);
    canvas().ShowChapters();
    canvas().ShowChapters();
    frames(1);  // the first list's buttons go at the end of the frame
    EXPECT_EQ(engine->findByName("ChaptersRect")->childCount(), 5u);
    // Two completed chapters open three buttons: the two done and the one to play next.
    EXPECT_THAT(locks("ChaptersRect"), ElementsAreArray(openThenLocked(3, 5)));
    EXPECT_EQ(logged("Global.AvailLevel.Count 5"), 2u);

    // Buttons are counted from 0 and chapters from 1, so button 2, the last open one, chooses
    // chapter 3.
    tap("ChaptersRect", 2);
    EXPECT_EQ(Global::CHAPTER_CURRENT(), 3);
    EXPECT_THAT(panels(), ElementsAre("levels", "background"));
}

// The chapter is the index into counts, and the open buttons are that entry plus one, at most 20:
// 7 gives 8, 25 gives 20. An index past the end counts as 0 and gives 1.
struct LevelListCase {
    const char* why;
    int chapter;
    std::vector<int> counts;
    std::size_t open;
};

TEST_F(FrontEndTest, TheLevelListOpensTheButtonsUpToTheChaptersCount) {
    const LevelListCase cases[] = {
        {"no chapter chosen yet: entry 0 of the default list", 0, {1, 0, 0, 0, 0}, 2},
        {"a fresh chapter opens its first level", 1, {1, 0, 0, 0, 0}, 1},
        {"a count of 7 opens eight levels", 2, {1, 20, 7, 0, 0}, 8},
        {"from a count of 19 on all twenty are open", 1, {1, 25, 0, 0, 0}, 20},
        {"chapter 5 has no entry in the default list: its first level is open", 5, {1, 20, 20, 20, 20}, 1},
    };
    boot();
    for (const LevelListCase& c : cases) {
        SCOPED_TRACE(c.why);
        Global::CHAPTER_CURRENT(c.chapter);
        Global::AvailLevel(c.counts);
        canvas().ShowLevels();
        frames(1);
        EXPECT_EQ(engine->findByName("LevelsRect")->childCount(), 20u);
        EXPECT_THAT(locks("LevelsRect"), ElementsAreArray(openThenLocked(c.open, 20)));
    }
}

TEST_F(FrontEndTest, ALockedLevelButtonOnlySoundsWrong) {
    boot();
    Global::CHAPTER_CURRENT(1);
    canvas().ShowLevels();
    const int clicks = canvas().click->playCount();
    tap("LevelsRect", 4);
    EXPECT_EQ(plays("wrong"), 1);
    EXPECT_EQ(plays("click"), 0);
    EXPECT_EQ(canvas().click->playCount(), clicks);
    EXPECT_EQ(Global::LEVEL_CURRENT(), 0);
    // A current level of 0 could also be the default, so the missing key shows that the tap saved
    // nothing.
    EXPECT_FALSE(prefs.hasKey("LEVEL_CURRENT"));
    EXPECT_THAT(panels(), ElementsAre("levels", "background"));
}

TEST_F(FrontEndTest, ThePreloaderShowsTheLoadsProgressAsBarAndPercentage) {
    boot();
    canvas().ShowPreloader();
    EXPECT_EQ(canvas().fillTxt->text, "Loading... 0%");
    // Each frame takes the load one step, whatever its length: two bring it to 0.45, and the
    // routine shows that in the next.
    engine->frame(0.375f);
    engine->frame(0.0f);
    engine->frame(0.0f);
    // The bar runs from 0 to 100, so a progress of 0.45 stands at 45.
    EXPECT_FLOAT_EQ(canvas().fill->value, 45.0f);
    EXPECT_EQ(canvas().fillTxt->text, "Loading... 45%");
    frames(60);
    EXPECT_EQ(engine->scenes().activeScene()->buildIndex(), 1);
    EXPECT_THAT(panels(), ElementsAre("gameInterface"));
}

TEST_F(FrontEndTest, TheBackButtonsLeadBackThroughTheLists) {
    boot();
    tap("PlayButton");
    tap("ChaptersBack");
    EXPECT_THAT(panels(), ElementsAre("menu", "background"));
    tap("PlayButton");
    tap("ChaptersRect", 0);
    tap("LevelsBack");
    EXPECT_THAT(panels(), ElementsAre("chapters", "background"));
    tap("ChaptersBack");
    tap("QuitButton");
    EXPECT_TRUE(engine->application().quitRequested());
}

}  // namespace
}  // namespace pearlsea_test
