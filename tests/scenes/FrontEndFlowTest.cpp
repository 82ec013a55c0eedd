/*
 * Follows a player through the front end: from the menu through the chapter and level lists into
 * the loaded level, and from a finished level through the result screen to whatever is played
 * next. Progress lives in the Global values, which the result tests set after boot and before
 * ShowResult. ShowResult decides win or loss and stores the new level, chapter and counts; the
 * buttons tapped afterwards start from those stored values. Two parameterized suites cover these
 * halves: ResultTest the values ShowResult leaves behind, ReplayTest the level that a button then
 * starts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scenes/FrontEndFixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace pearlsea_test {
namespace {

// Needs a count of at least 1, since the first element is overwritten unconditionally. With 20 it
// gives one "open" followed by 19 "locked", the level list of a fresh install.
std::vector<std::string> repeated(const std::string& first, std::size_t count, const std::string& rest) {
    std::vector<std::string> out(count, rest);
    out[0] = first;
    return out;
}

TEST_F(FrontEndTest, AFreshInstallGoesFromTheMenuThroughTheListsAndTheLoadToTheLevel) {
    boot();
    EXPECT_THAT(panels(), ElementsAre("menu", "background"));
    EXPECT_EQ(prefs.getInt("FIRSTSTART", 0), 1) << "start-up seeds the settings";
    EXPECT_THAT(trackPlays(), ElementsAre(1, 0, 0)) << "the menu plays the first track";

    tap("PlayButton");
    EXPECT_THAT(panels(), ElementsAre("chapters", "background"));
    EXPECT_EQ(logged("Global.AvailLevel.Count 5"), 1u);
    EXPECT_THAT(locks("ChaptersRect"), ElementsAre("open", "locked", "locked", "locked", "locked"));
    EXPECT_THAT(labels("ChaptersRect"), ElementsAre("1", "2", "3", "4", "5"));
    EXPECT_EQ(canvas().click->playCount(), 1);

    tap("ChaptersRect", 3);  // locked: the wrong sound and nothing else
    EXPECT_EQ(plays("wrong"), 1);
    EXPECT_THAT(panels(), ElementsAre("chapters", "background"));
    EXPECT_EQ(Global::CHAPTER_CURRENT(), 0);

    tap("ChaptersRect", 0);
    EXPECT_EQ(Global::CHAPTER_CURRENT(), 1);
    EXPECT_THAT(panels(), ElementsAre("levels", "background"));
    EXPECT_THAT(locks("LevelsRect"), ElementsAreArray(repeated("open", 20, "locked")));
    EXPECT_EQ(labels("LevelsRect").front(), "1");
    EXPECT_EQ(labels("LevelsRect").back(), "20");
    EXPECT_EQ(plays("click"), 1) << "an open list button clicks after its screen change";

    tap("LevelsRect", 0);
    // Levels are stored from zero while their labels start at one: the button labelled "1" stores
    // level 0.
    EXPECT_EQ(Global::LEVEL_CURRENT(), 0);
    EXPECT_THAT(panels(), ElementsAre("background", "preloader"));
    std::vector<int> shown;
    // The cap of 200 frames ends the loop if the load never finishes, and the scene name check
    // below then fails instead of the test hanging. The value is recorded after each frame, so the
    // frame that brings the level in still adds the last one, 90.
    while (engine->scenes().activeScene()->buildIndex() != 1 && shown.size() < 200) {
        frames(1);
        EXPECT_EQ(canvas().fillTxt->text, "Loading... " + std::to_string(static_cast<int>(canvas().fill->value)) + "%");
        shown.push_back(static_cast<int>(canvas().fill->value));
    }
    ASSERT_EQ(engine->scenes().activeScene()->name(), "episode_1_2");
    EXPECT_THAT(shown, ElementsAre(22, 45, 67, 90)) << "the load shows its progress over a few frames, then the level";
    EXPECT_THAT(panels(), ElementsAre("gameInterface")) << "the level screen";
    EXPECT_TRUE(engine->findByName("Canvas")) << "the canvas survives the load";
}

TEST_F(FrontEndTest, TheResultScreenLeadsOnToTheNextLevelOrBackToTheMenu) {
    boot();
    Global::CHAPTER_CURRENT(1);
    Global::LEVEL_CURRENT(3);
    Global::TARGET = 30;
    Global::PERLS = 30;
    canvas().ShowResult();
    EXPECT_THAT(panels(), ElementsAre("result", "background"));
    EXPECT_TRUE(canvas().nextBtn->gameObject().activeSelf());
    EXPECT_FALSE(canvas().repeatBtn->gameObject().activeSelf());
    EXPECT_EQ(logged("Show result increase level 4"), 1u);

    tap("NextButton");
    EXPECT_EQ(Global::LEVEL_CURRENT(), 4);
    EXPECT_THAT(panels(), ElementsAre("background", "preloader"));

    // Brings the result panel back over the loading screen, because a tap finds its target by name
    // among active objects only.
    canvas().ShowResult();
    tap("ResultMenu");
    EXPECT_THAT(panels(), ElementsAre("menu", "background"));
}

struct ResultCase {
    // Doubles as the test's name in the suite, so it must be unique and hold only letters, digits
    // and underscores.
    const char* why;
    int chapter, level;
    // Open-level counts, indexed by the chapter number itself: a win in chapter 1 turns {1, 7, 0,
    // 0, 0} into {1, 8, 0, 0, 0}. A win adds one whatever level was played, and chapter 5 lies
    // past the end of a five-entry list, so its first win appends a 1.
    std::vector<int> counts;
    int availChapters;
    int perls, target;
    bool winKey;
    int health;
    bool music;
    // Expected.
    std::vector<int> countsAfter;
    // State right after ShowResult, before any button. Reaching 20 moves on at once: level 19 of
    // chapter 1 with count 19 ends at level 1 of chapter 2, with one more chapter available. A
    // count already at 20 goes to 21 and the level to 21, but the chapter stays.
    int levelAfter, chapterAfter, availChaptersAfter;
    bool won;
    int jingles;  // plays of "victory" for a win, of "musiclose" for a loss
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; failures then show the case's name instead of its raw bytes.
void PrintTo(const ResultCase& c, std::ostream* out) { *out << c.why; }

class ResultTest : public FrontEndTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultTest, RecordsTheProgressionOfTheOutcome) {
    const ResultCase& c = GetParam();
    boot();
    Global::CHAPTER_CURRENT(c.chapter);
    Global::LEVEL_CURRENT(c.level);
    Global::AvailLevel(c.counts);
    Global::AvailChapters(c.availChapters);
    // Written after boot because start-up seeds the settings on an empty store. Cases with music
    // on rely on that seeded value.
    if (!c.music) prefs.setInt("MUSIC", 0);
    // Either enough pearls or the win flag wins: 30 of 30 without the flag, or 3 of 30 with it.
    // With neither, the outcome is a loss whether health is 0 or 3.
    Global::PERLS = c.perls;
    Global::TARGET = c.target;
    Global::isWin = c.winKey;
    Global::HEALTH = c.health;
    const std::vector<int> tracksBefore = trackPlays();

    canvas().ShowResult();

    EXPECT_THAT(panels(), ElementsAre("result", "background"));
    EXPECT_EQ(Global::AvailLevel(), c.countsAfter);
    EXPECT_EQ(Global::LEVEL_CURRENT(), c.levelAfter);
    EXPECT_EQ(Global::CHAPTER_CURRENT(), c.chapterAfter);
    EXPECT_EQ(Global::AvailChapters(), c.availChaptersAfter);
    EXPECT_EQ(Global::isWin, c.won);
    EXPECT_EQ(canvas().nextBtn->gameObject().activeSelf(), c.won);
    EXPECT_EQ(canvas().repeatBtn->gameObject().activeSelf(), !c.won);
    EXPECT_EQ(canvas().victory->enabled(), c.won);
    EXPECT_EQ(canvas().youLose->enabled(), !c.won);
    EXPECT_EQ(plays(c.won ? "victory" : "musiclose"), c.jingles);
    EXPECT_EQ(plays(c.won ? "musiclose" : "victory"), 0);
    // The track of the level just played restarts in every case (level L plays track L - 1).
    const std::size_t track = static_cast<std::size_t>(c.level > 0 ? c.level - 1 : 0) % 3;
    // Uses the level from before the result: winning level 3 restarts track 2, although the stored
    // level is 4 by then, which would give track 0. The restart is counted with the music setting
    // off too.
    EXPECT_EQ(trackPlays()[track], tracksBefore[track] + 1);
    // The logged number is the played level plus one, even when a chapter completes: a win on
    // level 19 logs 20 while the stored level becomes 1.
    EXPECT_EQ(logged("Show result increase level " + std::to_string(c.level + 1)), c.won ? 1u : 0u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ResultTest,
    ::testing::Values(
        //         why                                              ch  lvl  counts before       avCh perls tgt  winKey hp music   counts after             lvl ch avCh won  jingles
        ResultCase{"PearlsAtTheTargetWinEvenWithoutTheWinFlag",    1,  3,  {1, 7, 0, 0, 0},     0,   30,   30, false, 2, true,   {1, 8, 0, 0, 0},         4,  1, 0,   true,  1},
        ResultCase{"TheWinKeyWinsWithFewerPearls",                 0,  0,  {1, 0, 0, 0, 0},     0,   3,    30, true,  2, true,   {2, 0, 0, 0, 0},         1,  0, 0,   true,  1},
        ResultCase{"TheWinThatReachesTwentyCompletesTheChapter",   1,  19, {1, 19, 0, 0, 0},    0,   40,   40, false, 1, true,   {1, 20, 0, 0, 0},        1,  2, 1,   true,  1},
        ResultCase{"WinsPastTwentyOpenNoFurtherChapter",           1,  20, {1, 20, 0, 0, 0},    1,   40,   40, false, 1, true,   {1, 21, 0, 0, 0},        21, 1, 1,   true,  1},
        ResultCase{"AWinInChapterFiveLengthensTheList",            5,  0,  {1, 20, 20, 20, 20}, 4,   30,   30, false, 5, true,   {1, 20, 20, 20, 20, 1},  1,  5, 4,   true,  1},
        ResultCase{"ALossByHealthKeepsEveryProgressValue",         2,  5,  {1, 20, 6, 0, 0},    1,   10,   30, false, 0, true,   {1, 20, 6, 0, 0},        5,  2, 1,   false, 1},
        ResultCase{"WithMusicOffNoJinglePlays",                    2,  5,  {1, 20, 6, 0, 0},    1,   10,   30, false, 3, false,  {1, 20, 6, 0, 0},        5,  2, 1,   false, 0},
        ResultCase{"WithMusicOffAWinPlaysNoJingleEither",          2,  5,  {1, 20, 6, 0, 0},    1,   30,   30, false, 3, false,  {1, 20, 7, 0, 0},        6,  2, 1,   true,  0}),
    [](const auto& info) { return std::string(info.param.why); });
// clang-format on

TEST_F(FrontEndTest, ALossStopsTheTrackForTheDefeatJingle) {
    boot();
    Global::LEVEL_CURRENT(2);
    Global::TARGET = 30;
    canvas().ShowResult();
    EXPECT_FALSE(canvas().music[1]->isPlaying());
    EXPECT_EQ(plays("musiclose"), 1);
}

struct ReplayCase {
    const char* why;
    // The count is always stored at index 1 of the list, so a case only makes sense with chapter
    // 1.
    int chapter, level, count;  // the level played, and its chapter's open-level count
    bool won;
    const char* tapped;  // "RepeatButton", "NextButton", or a level button index after the result
    // What the tapped button starts, not what ShowResult left. A win on level 3 already stores 4,
    // and Next plays 4 without adding again. A win on level 20 stores 21, and the tap turns that
    // into level 1 of chapter 2, even when the level button tapped is number 7.
    int levelAfter, chapterAfter;
};

void PrintTo(const ReplayCase& c, std::ostream* out) { *out << c.why; }

class ReplayTest : public FrontEndTest, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(ReplayTest, StartsTheRightLevel) {
    const ReplayCase& c = GetParam();
    boot();
    Global::CHAPTER_CURRENT(c.chapter);
    Global::LEVEL_CURRENT(c.level);
    Global::AvailLevel({1, c.count, 0, 0, 0});
    Global::TARGET = 30;
    Global::PERLS = c.won ? 30 : 0;
    canvas().ShowResult();
    // Copied into a string so that the comparisons below look at the text and not at pointers.
    const std::string tapped = c.tapped;
    if (tapped == "RepeatButton" || tapped == "NextButton") {
        tap(tapped);
    } else {
        // The level list has to replace the result panel first, as its buttons can be reached only
        // while it is active.
        canvas().ShowLevels();
        tap("LevelsRect", std::stoi(tapped));
    }
    EXPECT_EQ(Global::LEVEL_CURRENT(), c.levelAfter);
    EXPECT_EQ(Global::CHAPTER_CURRENT(), c.chapterAfter);
    EXPECT_THAT(panels(), ElementsAre("background", "preloader"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Buttons, ReplayTest,
    ::testing::Values(
        //         why                                                  ch  lvl count won    tapped          lvl ch
        ReplayCase{"RepeatReplaysTheLevelJustLost",                      1,  5,  7,    false, "RepeatButton", 5,  1},
        ReplayCase{"RepeatOfLevelZeroReplaysLevelZero",                  1,  0,  7,    false, "RepeatButton", 0,  1},
        ReplayCase{"NextPlaysTheLevelAfterTheWin",                       1,  3,  7,    true,  "NextButton",   4,  1},
        ReplayCase{"NextAfterAChapterCompletionPlaysLevelOneOfTheNext",  1,  19, 19,   true,  "NextButton",   1,  2},
        ReplayCase{"PastLevelTwentyNextMovesOnToTheNextChapter",         1,  20, 20,   true,  "NextButton",   1,  2},
        ReplayCase{"PastLevelTwentyALevelButtonMovesOnToo",              1,  20, 20,   true,  "7",            1,  2}),
    [](const auto& info) { return std::string(info.param.why); });
// clang-format on

}  // namespace
}  // namespace pearlsea_test
