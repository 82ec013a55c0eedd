// Stored progress the game did not write itself (huge, negative, past the chapters the game has,
// half-recorded wins) on the real front-end scene: the lists stay bounded and playable, a win
// records sane values in one transaction, and chapter 5 ends the run of chapters.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "SCRIPTING/WatchedPrefs.h"
#include "platform/core/SqlitePreferences.h"
#include "scenes/FrontEndFixture.h"
#include "support/ScratchFolder.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace pearlsea_test {
namespace {

// One more than this overflows an int, which is undefined behaviour, so a count stored at this
// value has to saturate.
constexpr int kIntMax = std::numeric_limits<int>::max();

// Builds the stored JSON form of the level counts, with only the first entry non-zero: 3 entries
// give {"levels":[1,0,0]}. The first number is written outside the loop, so the result holds at
// least one entry.
std::string listOf(std::size_t entries) {
    std::string text = "{\"levels\":[1";
    for (std::size_t i = 1; i < entries; ++i) text += ",0";
    return text + "]}";
}

// Counts console lines, not occurrences: a line that holds the text twice counts once. History is
// cumulative, so tests clear it first when they want the lines of one step.
std::size_t linesWith(platform::Engine& engine, const std::string& part) {
    std::size_t found = 0;
    for (const std::string& line : engine.console().history())
        if (line.find(part) != std::string::npos) ++found;
    return found;
}

// Showing the result is what records the win in the stored progress, so the flag must be set
// before the call.
void win() {
    Global::isWin = true;
    UI_Canvas::Instance->ShowResult();
}

TEST_F(FrontEndTest, AListIsBuiltFromOneReadOfTheStoredCounts) {
    boot();
    // Wrapped around the store only after start-up, so reads made while booting are not counted.
    WatchedPrefs watched(prefs);
    platform::PlayerPrefs::install(&watched);
    canvas().ShowChapters();
    EXPECT_EQ(watched.availLevelReads, 1);
    watched.availLevelReads = 0;
    Global::CHAPTER_CURRENT(1);
    canvas().ShowLevels();
    EXPECT_EQ(watched.availLevelReads, 1);
    // The watcher is a local object, so the plain store goes back in before it is destroyed and
    // the installed pointer dangles.
    platform::PlayerPrefs::install(&prefs);
}

// On a fresh install the start-up leaves "AvailLevel" absent; the first list opened stores the
// default, as the first read of the list does.
TEST_F(FrontEndTest, TheFirstListOpenedStoresTheDefaultProgress) {
    boot();
    EXPECT_FALSE(prefs.hasKey("AvailLevel"));
    const std::vector<std::pair<const char*, void (UI_Canvas::*)()>> openings = {
        {"chapter list", &UI_Canvas::ShowChapters}, {"level list", &UI_Canvas::ShowLevels}};
    for (const auto& [name, open] : openings) {
        SCOPED_TRACE(name);
        prefs.deleteKey("AvailLevel");
        (canvas().*open)();
        EXPECT_EQ(prefs.getString("AvailLevel"), "{\"levels\":[1,0,0,0,0]}");
    }
}

TEST_F(FrontEndTest, AHugeStoredListShowsTheFiveChaptersAndKeepsItsText) {
    boot();
    const std::string huge = listOf(200000);
    prefs.setString("AvailLevel", huge);
    canvas().ShowChapters();
    EXPECT_EQ(canvas().chaptersList.size(), 5u);
    EXPECT_EQ(logged("Global.AvailLevel.Count 200000"), 1u);
    // Showing the chapters limits what is built, not what is stored: all 200000 entries are still
    // in the text afterwards.
    EXPECT_EQ(prefs.getString("AvailLevel"), huge);
}

// Stored progress before a win and the values expected after it. The counts are indexed by
// chapter, with chapter 0 first, so a win in chapter 5 on a list of five entries makes it grow to
// six.
struct ExtremeWin {
    const char* why;
    int chapter, level;
    std::vector<int> counts;
    int availChapters;
    std::vector<int> countsAfter;
    int levelAfter, chapterAfter, availChaptersAfter;
    const char* repairLine;  // part of the one line that says what was repaired; "" for none
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. A failure then prints the case name instead of the raw bytes.
void PrintTo(const ExtremeWin& c, std::ostream* out) { *out << c.why; }

class ExtremeWinTest : public FrontEndTest, public ::testing::WithParamInterface<ExtremeWin> {};

// For chapter 9999 at level 3, the chapter is bound to 5, the entry at index 5 becomes 1 and the
// level goes to 4. In the row with count 19 the win makes it 20, which completes chapter 1, so
// play moves to chapter 2 at level 1.
TEST_P(ExtremeWinTest, RecordsBoundedValues) {
    const ExtremeWin& c = GetParam();
    boot();
    // Stored after booting, because start-up repairs progress too and would otherwise change these
    // values before the win sees them.
    Global::CHAPTER_CURRENT(c.chapter);
    Global::LEVEL_CURRENT(c.level);
    Global::AvailLevel(c.counts);
    Global::AvailChapters(c.availChapters);
    engine->console().clearHistory();
    win();
    EXPECT_EQ(Global::AvailLevel(), c.countsAfter);
    EXPECT_EQ(Global::LEVEL_CURRENT(), c.levelAfter);
    EXPECT_EQ(Global::CHAPTER_CURRENT(), c.chapterAfter);
    EXPECT_EQ(Global::AvailChapters(), c.availChaptersAfter);
    if (*c.repairLine) {
        EXPECT_EQ(linesWith(*engine, c.repairLine), 1u);
    }
    // A second win repairs nothing more.
    engine->console().clearHistory();
    // The first win stored the bounded values themselves, so this one starts from sane progress.
    win();
    EXPECT_EQ(linesWith(*engine, "repaired"), 0u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    StoredExtremes, ExtremeWinTest,
    ::testing::Values(
        //         why                                      ch          lvl      counts             avCh  counts after                   lvl      ch avCh  repair line
        ExtremeWin{"AChapterAtTheIntegerLimitIsBoundToFive", kIntMax,   3,       {1, 0, 0, 0, 0},    0,   {1, 0, 0, 0, 0, 1},            4,       5, 0,   "CHAPTER_CURRENT 2147483647"},
        ExtremeWin{"Chapter9999StoresNoLongList",            9999,      3,       {1, 0, 0, 0, 0},    0,   {1, 0, 0, 0, 0, 1},            4,       5, 0,   "CHAPTER_CURRENT 9999"},
        ExtremeWin{"ANegativeChapterIsBoundToChapterZero",   -7,        3,       {1, 0, 0, 0, 0},    0,   {2, 0, 0, 0, 0},               4,       0, 0,   "CHAPTER_CURRENT -7"},
        ExtremeWin{"ACountAtTheLimitSaturates",              2,         3,       {1, 20, kIntMax, 0, 0}, 2, {1, 20, kIntMax, 0, 0},      4,       2, 2,   ""},
        ExtremeWin{"ALevelAtTheLimitSaturates",              2,         kIntMax, {1, 20, 3, 0, 0},   1,   {1, 20, 4, 0, 0},              kIntMax, 2, 1,   ""},
        ExtremeWin{"AChaptersCountAtTheLimitSaturates",      1,         19,      {1, 19, 0, 0, 0},   kIntMax, {1, 20, 0, 0, 0},          1,       2, kIntMax, ""}),
    [](const auto& info) { return std::string(info.param.why); });
// clang-format on

TEST_F(FrontEndTest, AnEmptyListOrNegativeChaptersStillLeaveChapterOnePlayable) {
    struct Case {
        const char* why;
        const char* list;
        int availChapters;
        const char* storedList;
        int storedChapters;
        const char* repairLine;
    };
    const Case cases[] = {
        {"an empty list", R"({"levels":[]})", 0, R"({"levels":[1,0,0,0,0]})", 0, "PROGRESS: AvailLevel"},
        {"negative open chapters", R"({"levels":[1,0,0,0,0]})", -5, R"({"levels":[1,0,0,0,0]})", 0, "AvailChapters -5"},
        {"a negative count", R"({"levels":[1,-2147483646,0,0,0]})", 0, R"({"levels":[1,0,0,0,0]})", 0,
         "PROGRESS: AvailLevel"},
    };
    boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        prefs.setString("AvailLevel", c.list);
        Global::AvailChapters(c.availChapters);
        engine->console().clearHistory();
        canvas().ShowChapters();
        frames(1);
        ASSERT_EQ(canvas().chaptersList.size(), 5u);
        EXPECT_THAT(locks("ChaptersRect"), ElementsAre("open", "locked", "locked", "locked", "locked"));
        EXPECT_EQ(prefs.getString("AvailLevel"), c.storedList);
        EXPECT_EQ(Global::AvailChapters(), c.storedChapters);
        EXPECT_EQ(linesWith(*engine, "repaired"), 1u);
        EXPECT_EQ(linesWith(*engine, c.repairLine), 1u);
        tap("ChaptersRect", 0);
        EXPECT_EQ(locks("LevelsRect").front(), "open");
    }
}

TEST_F(FrontEndTest, CompletingChapterFiveEndsTheRunOfChapters) {
    boot();
    Global::CHAPTER_CURRENT(5);
    Global::LEVEL_CURRENT(19);
    Global::AvailLevel({1, 20, 20, 20, 20, 19});
    // Four already opens all five chapters, so completing the last one must not raise it.
    Global::AvailChapters(4);
    win();
    EXPECT_EQ(Global::AvailLevel(), (std::vector<int>{1, 20, 20, 20, 20, 20}));
    EXPECT_EQ(Global::CHAPTER_CURRENT(), 5);
    EXPECT_EQ(Global::AvailChapters(), 4);
    // Stops the test here if the note is missing, because the lines below dereference it.
    ASSERT_TRUE(canvas().resultNote);
    EXPECT_THAT(canvas().resultNote->text, HasSubstr("five chapters"));

    tap("NextButton");
    EXPECT_THAT(panels(), ElementsAre("chapters", "background"));
    EXPECT_EQ(canvas().chaptersList.size(), 5u);
    EXPECT_THAT(locks("ChaptersRect"), ElementsAre("open", "open", "open", "open", "open"));

    // Further wins in chapter 5, and a level pressed past level 20, stay in chapter 5.
    Global::LEVEL_CURRENT(21);
    canvas().ShowLevels();
    // The index of the pressed entry becomes the current level, replacing the 21 stored before.
    tap("LevelsRect", 3);
    EXPECT_EQ(Global::CHAPTER_CURRENT(), 5);
    EXPECT_EQ(Global::LEVEL_CURRENT(), 3);
    win();
    EXPECT_EQ(Global::CHAPTER_CURRENT(), 5);
    // Chapter 5 was already complete, so this win at level 3 finishes nothing and the closing note
    // must not appear again.
    EXPECT_TRUE(canvas().resultNote->text.empty());
    canvas().ShowChapters();
    EXPECT_EQ(canvas().chaptersList.size(), 5u);
}

// After its completion chapter 5 is played on; its level 20 is the last: the win there leads,
// as the completion did, to the chapter list, and no level past 20 is started or stored.
TEST_F(FrontEndTest, ChapterFiveEndsAtItsTwentiethLevel) {
    boot();
    Global::CHAPTER_CURRENT(5);
    Global::AvailLevel({1, 20, 20, 20, 20, 20});
    Global::AvailChapters(4);
    Global::LEVEL_CURRENT(19);
    win();
    EXPECT_EQ(Global::LEVEL_CURRENT(), 20);
    tap("NextButton");
    EXPECT_THAT(panels(), ElementsAre("background", "preloader"));
    EXPECT_EQ(Global::LEVEL_CURRENT(), 20);

    engine->console().clearHistory();
    win();
    EXPECT_EQ(Global::AvailLevel(), (std::vector<int>{1, 20, 20, 20, 20, 22}));
    EXPECT_EQ(Global::CHAPTER_CURRENT(), 5);
    EXPECT_EQ(Global::LEVEL_CURRENT(), 1);
    EXPECT_EQ(logged("Show result increase level 21"), 1u);
    EXPECT_THAT(canvas().resultNote->text, HasSubstr("five chapters"));
    tap("NextButton");
    EXPECT_THAT(panels(), ElementsAre("chapters", "background"));
    EXPECT_EQ(Global::LEVEL_CURRENT(), 1);
}

// A store that already holds a level past chapter 5's last (an older game wrote it) is mended at
// start, and Next or Repeat on such a level goes to the chapter list, which mends it again.
TEST_F(FrontEndTest, AStoredLevelPastChapterFivesLastIsMendedAndNeverStarted) {
    prefs.setInt("CHAPTER_CURRENT", 5);
    prefs.setInt("LEVEL_CURRENT", 23);
    boot();
    EXPECT_EQ(Global::LEVEL_CURRENT(), 1);
    EXPECT_EQ(linesWith(*engine, "PROGRESS: LEVEL_CURRENT 23 is past the last chapter's levels; repaired to 1"), 1u);

    for (const bool next : {true, false}) {
        SCOPED_TRACE(next ? "Next" : "Repeat");
        Global::LEVEL_CURRENT(22);
        next ? canvas().Next() : canvas().Repeat();
        EXPECT_THAT(panels(), ElementsAre("chapters", "background"));
        EXPECT_EQ(Global::LEVEL_CURRENT(), 1);  // the list mends it too
        EXPECT_EQ(Global::CHAPTER_CURRENT(), 5);
    }
}

TEST_F(FrontEndTest, AWinIsRecordedInOneTransaction) {
    boot();
    WatchedPrefs watched(prefs);
    platform::PlayerPrefs::install(&watched);
    Global::CHAPTER_CURRENT(1);
    Global::LEVEL_CURRENT(19);
    Global::AvailLevel({1, 19, 0, 0, 0});
    watched.journal.clear();
    watched.progressReadsOutside = 0;
    win();
    platform::PlayerPrefs::install(&prefs);
    // What the win builds on is read inside it too.
    EXPECT_EQ(watched.progressReadsOutside, 0);
    ASSERT_FALSE(watched.journal.empty());
    EXPECT_EQ(watched.journal.front(), "begin");
    EXPECT_EQ(watched.journal.back(), "commit");
    std::vector<std::string> written(watched.journal.begin() + 1, watched.journal.end() - 1);
    EXPECT_THAT(written,
                ElementsAre("AvailLevel", "LEVEL_CURRENT", "LEVEL_CURRENT", "CHAPTER_CURRENT", "AvailChapters"));
}

// Two games on one store: this one wins while the other holds the write lock for its own win in
// the same chapter. The held win is recorded again on the other's progress once the lock is free.
TEST_F(FrontEndTest, AWinHeldWhileAnotherGameWinsIsRecordedOnTopOfIt) {
    boot();
    const pearlsea_test::ScratchFolder scratch("win");
    const std::filesystem::path& dir = scratch.path();
    const std::string file = (dir / "prefs.db").string();
    {
        auto store =
            platform::SqlitePreferences::open(file, [this](const std::string& line) { engine->console().log(line); });
        auto otherGame = platform::SqlitePreferences::open(file, nullptr);
        ASSERT_TRUE(store && otherGame);
        platform::PlayerPrefs::install(store.get());
        Global::CHAPTER_CURRENT(1);
        Global::LEVEL_CURRENT(5);
        Global::AvailLevel({1, 4, 0, 0, 0});
        otherGame->beginTransaction();
        otherGame->setString("AvailLevel", R"({"levels":[1,5,0,0,0]})");
        engine->console().clearHistory();
        win();
        EXPECT_EQ(linesWith(*engine, "Show result increase level 6"), 1u);
        EXPECT_FALSE(store->saving());
        otherGame->commitTransaction();
        EXPECT_TRUE(store->writeHeld());
        EXPECT_EQ(otherGame->getString("AvailLevel"), R"({"levels":[1,6,0,0,0]})");
        EXPECT_EQ(otherGame->getInt("LEVEL_CURRENT"), 6);
        EXPECT_EQ(linesWith(*engine, "another program changed"), 0u);
        platform::PlayerPrefs::install(&prefs);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(FrontEndTest, AChapterLeftAtTwentyWithTheNextLockedIsOpenedAtStart) {
    // Written before booting, since the repair under test runs at start-up. Chapters 1 and 2 stand
    // at 20 while the stored number of open chapters is 0, as if a win had been only half
    // recorded. The highest completed chapter gives 2, which opens three chapters; the 3 in
    // chapter 3 does not count as complete.
    prefs.setString("AvailLevel", R"({"levels":[1,20,20,3,0]})");
    prefs.setInt("AvailChapters", 0);
    boot();
    EXPECT_EQ(Global::AvailChapters(), 2);
    EXPECT_EQ(linesWith(*engine, "repaired"), 1u);
    EXPECT_EQ(linesWith(*engine, "AvailChapters 0"), 1u);
    canvas().ShowChapters();
    EXPECT_THAT(locks("ChaptersRect"), ElementsAre("open", "open", "open", "locked", "locked"));
}

}  // namespace
}  // namespace pearlsea_test
