// The game state: persisted properties over their keys, the first start, loading a level's
// parameters, and stored values that cannot be read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Global.h"
#include "Levels.h"
#include "SCRIPTING/WatchedPrefs.h"
#include "platform/core/LocalDateTime.h"
#include "platform/core/MemoryPreferences.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Random.h"
#include "platform/core/SqlitePreferences.h"
#include "platform/engine/Engine.h"
#include "support/ScratchFolder.h"

namespace {

using platform::LocalDateTime;
using platform::PlayerPrefs;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Gives a fixed moment on the wanted date. The only thing the tests check about it is the month
// that FIRST_START stores, so the fourth argument can be the same for all of them.
LocalDateTime day(int year, int month, int dayOfMonth) {
    return LocalDateTime::fromParts(year, month, dayOfMonth, 12).value();
}

// GoogleTest makes a new fixture for each test, so the store starts empty every time. The fields
// of Global, the clock source, the installed store and the shared random generator belong to the
// whole process and have to be set again by hand.
class GlobalTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::install(&store);
        setNow(day(2026, 3, 15));
        // These fields are static and would otherwise carry the values of the test before into
        // this one.
        Global::isPaused = Global::isWin = false;
        Global::TARGET = Global::PERLS = Global::HEALTH = Global::TIME_FOR_LEVEL = 0;
        // A fixed seed makes drawn values repeat from run to run; the chapter 5 row of the reload
        // test draws its target.
        platform::Random::shared().seed(7);
    }
    void TearDown() override {
        // PlayerPrefs was given a bare pointer to a member of this fixture, so it has to let go
        // before the fixture is destroyed.
        PlayerPrefs::install(nullptr);
        LocalDateTime::setNowSource(nullptr);
    }
    static void setNow(const LocalDateTime& moment) {
        // The moment is captured by value because the lambda stays installed after this call, when
        // the caller's temporary date is long gone.
        LocalDateTime::setNowSource([moment] { return moment; });
    }

    platform::MemoryPreferences store;
};

TEST_F(GlobalTest, AFreshStoreReadsZerosFalseAndEmpty) {
    EXPECT_EQ(Global::AvailChapters(), 0);
    EXPECT_EQ(Global::CHAPTER_CURRENT(), 0);
    EXPECT_EQ(Global::LEVEL_CURRENT(), 0);
    EXPECT_EQ(Global::Graphics(), 0);
    EXPECT_EQ(Global::Month(), 0);
    EXPECT_EQ(Global::ads(), 0);
    EXPECT_FALSE(Global::MUSIC());
    EXPECT_FALSE(Global::SFX());
    EXPECT_EQ(Global::NoAdsDateTime(), "");
    // hasKey tells an absent key from a stored 0, which the reads above cannot. AvailLevel is not
    // in the list because its first read does write, as the next test shows.
    for (const char* key : {"AvailChapters", "CHAPTER_CURRENT", "LEVEL_CURRENT", "Graphics", "Month", "ads", "MUSIC",
                            "SFX", "NoAdsDateTime", "FIRSTSTART"}) {
        EXPECT_FALSE(store.hasKey(key)) << key << " was written by a read";
    }
}

TEST_F(GlobalTest, TheFirstReadOfAvailLevelStoresTheDefault) {
    EXPECT_THAT(Global::AvailLevel(), ElementsAre(1, 0, 0, 0, 0));
    // The getter has a side effect here: finding no key, it stores the default list, with only the
    // first chapter's entry at 1, before returning it.
    EXPECT_EQ(store.getString("AvailLevel"), "{\"levels\":[1,0,0,0,0]}");
}

TEST_F(GlobalTest, EachPropertyReadsAndWritesItsOwnKeyOnEveryAccess) {
    struct Row {
        const char* key;
        std::function<int()> read;
        std::function<void(int)> write;
    };
    // Getter and setter share one name, so each is wrapped in a lambda that picks the overload by
    // its arguments.
    const Row table[] = {
        {"AvailChapters", [] { return Global::AvailChapters(); }, [](int v) { Global::AvailChapters(v); }},
        {"CHAPTER_CURRENT", [] { return Global::CHAPTER_CURRENT(); }, [](int v) { Global::CHAPTER_CURRENT(v); }},
        {"LEVEL_CURRENT", [] { return Global::LEVEL_CURRENT(); }, [](int v) { Global::LEVEL_CURRENT(v); }},
        {"Graphics", [] { return Global::Graphics(); }, [](int v) { Global::Graphics(v); }},
        {"Month", [] { return Global::Month(); }, [](int v) { Global::Month(v); }},
        {"ads", [] { return Global::ads(); }, [](int v) { Global::ads(v); }},
    };
    for (const Row& row : table) {
        // Both directions are checked against the raw store: 7 goes in through the property and is
        // looked up under the key, then -3 goes in under the key and is read through the property.
        // A property using a wrong key fails at least one of the two.
        row.write(7);
        EXPECT_EQ(store.getInt(row.key), 7) << row.key;
        store.setInt(row.key, -3);  // written behind the property's back: nothing is cached
        EXPECT_EQ(row.read(), -3) << row.key;
    }
    Global::NoAdsDateTime("2026-12-23T14:05:09.123456");
    EXPECT_EQ(store.getString("NoAdsDateTime"), "2026-12-23T14:05:09.123456");
    store.setString("NoAdsDateTime", "");
    EXPECT_EQ(Global::NoAdsDateTime(), "");
}

// The flags are stored as integers and compared with exactly 1. The rows 2 and -1 would read as
// true if the getter merely tested for a value other than zero.
TEST_F(GlobalTest, OnlyAStoredOneReadsAsTrue) {
    struct Row {
        int stored;
        bool expected;
    };
    for (const Row row : {Row{0, false}, Row{1, true}, Row{2, false}, Row{-1, false}}) {
        store.setInt("MUSIC", row.stored);
        store.setInt("SFX", row.stored);
        EXPECT_EQ(Global::MUSIC(), row.expected) << row.stored;
        EXPECT_EQ(Global::SFX(), row.expected) << row.stored;
    }
}

TEST_F(GlobalTest, FirstStartSeedsTheSettingsOnAFreshStore) {
    struct Row {
        LocalDateTime now;
        int month;
    };
    for (const Row row : {Row{day(2026, 3, 15), 3}, Row{day(2027, 1, 31), 1}, Row{day(2026, 12, 1), 12}}) {
        // Without this the FIRSTSTART key of the round before would still be there, and
        // FIRST_START would leave the old month in place.
        store.deleteAll();
        setNow(row.now);
        Global::FIRST_START();
        EXPECT_TRUE(Global::MUSIC());
        EXPECT_TRUE(Global::SFX());
        EXPECT_EQ(store.getInt("MUSIC"), 1);
        EXPECT_EQ(store.getInt("SFX"), 1);
        // Months count from 1, so January gives 1 and December 12.
        EXPECT_EQ(store.getInt("Month"), row.month);
        EXPECT_EQ(store.getInt("FIRSTSTART"), 1);
    }
}

TEST_F(GlobalTest, FirstStartWritesItsKeysInOneTransaction) {
    // The watcher stands in front of the fixture's store and notes the calls that pass through it,
    // so the order of writes can be checked as well as their result.
    pearlsea_test::WatchedPrefs watched(store);
    PlayerPrefs::install(&watched);
    setNow(day(2026, 3, 15));
    Global::FIRST_START();
    Global::FIRST_START();  // a second start writes nothing
    // The watcher is a local and dies at the end of this test, before TearDown runs, so the
    // fixture's store is put back while both exist.
    PlayerPrefs::install(&store);
    // FIRSTSTART comes last and inside the same transaction as the settings, so the mark that
    // stops later seeding is not committed without them. A second call that did anything would add
    // entries after "commit".
    EXPECT_THAT(watched.journal, ElementsAre("begin", "MUSIC", "Month", "SFX", "FIRSTSTART", "commit"));
}

TEST_F(GlobalTest, FirstStartOnAUsedStoreChangesNothing) {
    // SetUp put the clock in March, so this call stores Month 3.
    Global::FIRST_START();
    // The player's later state, with sounds off (set by hand: nothing in the game turns them off).
    store.setInt("MUSIC", 0);
    store.setInt("SFX", 0);
    // A different month makes an unwanted second seeding visible: Month would turn from 3 to 11.
    setNow(day(2026, 11, 2));
    Global::FIRST_START();
    EXPECT_FALSE(Global::MUSIC());
    EXPECT_FALSE(Global::SFX());
    EXPECT_EQ(Global::Month(), 3);
    EXPECT_EQ(store.getInt("FIRSTSTART"), 1);
}

TEST_F(GlobalTest, AvailLevelKeepsWhatIsStoredAndWritesOnlyOnAssignment) {
    store.setString("AvailLevel", "");
    EXPECT_THAT(Global::AvailLevel(), ElementsAre(1, 0, 0, 0, 0)) << "empty text is like an absent key";
    EXPECT_EQ(store.getString("AvailLevel"), "{\"levels\":[1,0,0,0,0]}");

    std::vector<int> levels = Global::AvailLevel();
    levels[0] = 9;  // a changed copy is not stored...
    EXPECT_EQ(store.getString("AvailLevel"), "{\"levels\":[1,0,0,0,0]}");
    Global::AvailLevel(levels);  // ...until it is assigned back
    EXPECT_EQ(store.getString("AvailLevel"), "{\"levels\":[9,0,0,0,0]}");
    EXPECT_THAT(Global::AvailLevel(), ElementsAre(9, 0, 0, 0, 0));

    // Lists of another length are used as stored.
    store.setString("AvailLevel", "{\"levels\":[4,2,1]}");
    // Three entries come back as three; the list is not filled up to five.
    EXPECT_THAT(Global::AvailLevel(), ElementsAre(4, 2, 1));
    store.setString("AvailLevel", "{ \"levels\" : [ 20, 3 ], \"other\": true }");
    // Spaces and members with other names do not disturb the reading; only "levels" matters for
    // the result.
    EXPECT_THAT(Global::AvailLevel(), ElementsAre(20, 3));
}

TEST_F(GlobalTest, ReloadCopiesTheCurrentLevelsParameters) {
    struct Row {
        int chapter, level;
        int target, health, time;
    };
    const Row table[] = {
        {0, 0, 30, 5, 300},
        {0, 20, 50, 5, 200},
        {0, 21, 0, 0, 0},
        {5, 0, -1, 8, 30},  // target drawn: checked against Levels below
    };
    // In the last row -1 is a mark for "drawn at random", not an expected value. Level 21 of
    // chapter 0 has no parameters and gives zeros, where level 20 still gives 50, 5 and 200.
    for (const Row& row : table) {
        Global::CHAPTER_CURRENT(row.chapter);
        Global::LEVEL_CURRENT(row.level);
        // PERLS and isPaused get values other than their defaults, so a reset inside RELOAD would
        // be noticed.
        Global::PERLS = 4;
        Global::isPaused = true;
        Global::RELOAD();
        // A drawn target cannot be written in the table, so this row only proves that RELOAD
        // copied whatever Levels holds after the draw.
        EXPECT_EQ(Global::TARGET, row.target < 0 ? Levels::TARGET : row.target);
        EXPECT_EQ(Global::HEALTH, row.health);
        EXPECT_EQ(Global::TIME_FOR_LEVEL, row.time);
        EXPECT_EQ(Global::PERLS, 4) << "RELOAD leaves the level-start resets to the HUD";
        EXPECT_TRUE(Global::isPaused);
    }
}

TEST_F(GlobalTest, ReloadReadsAStoredChapterOfTheWrongTypeAsChapterZero) {
    // The chapter is stored as text although it is read as a number. The read gives 0 instead of
    // converting "2", so the values expected below are those of chapter 0, level 1: 40, 5 and 350.
    store.setString("CHAPTER_CURRENT", "2");
    store.setInt("LEVEL_CURRENT", 1);
    Global::RELOAD();
    EXPECT_EQ(Global::TARGET, 40);
    EXPECT_EQ(Global::HEALTH, 5);
    EXPECT_EQ(Global::TIME_FOR_LEVEL, 350);
    EXPECT_EQ(store.getString("CHAPTER_CURRENT"), "2") << "the stored value is not overwritten by a read";
}

// --- An "AvailLevel" text that cannot be read -----------------------------------------------

class UnreadableAvailLevel : public GlobalTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        GlobalTest::SetUp();
        // The complaint about an unreadable text goes to the engine's console, so these tests need
        // an engine where the plain Global tests do without one.
        engine = std::make_unique<platform::Engine>();
        engine->console().setEcho(false);
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp, so the engine goes while the preferences are
        // still installed.
        engine.reset();
        GlobalTest::TearDown();
    }
    std::unique_ptr<platform::Engine> engine;
};

TEST_P(UnreadableAvailLevel, IsKeptAsideWithOneMessageAndTheListStartsAgain) {
    const std::string unreadable = GetParam();
    store.setString("AvailLevel", unreadable);

    EXPECT_THAT(Global::AvailLevel(), ElementsAre(1, 0, 0, 0, 0));
    EXPECT_EQ(store.getString("AvailLevel"), "{\"levels\":[1,0,0,0,0]}");
    // The original text is copied to a second key before the default list replaces it, character
    // for character.
    EXPECT_EQ(store.getString("AvailLevel_unreadable"), unreadable) << "nothing stored is lost";
    const auto& lines = engine->console().history();
    // This has to be an ASSERT, because lines[0] below would read past the end of an empty
    // history.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("AvailLevel"));
    EXPECT_THAT(lines[0], HasSubstr("AvailLevel_unreadable"));

    // From then on the list reads and is won as usual, without further messages.
    Global::AvailLevel({2, 0, 0, 0, 0});
    EXPECT_THAT(Global::AvailLevel(), ElementsAre(2, 0, 0, 0, 0));
    // The history still holds the first message, so a size of 1 means that the assignment and the
    // read after it added none.
    EXPECT_EQ(engine->console().history().size(), 1u);
}

// The texts fail at different depths: no JSON at all, JSON cut short, a bare array, a string in
// place of the list, a misspelt member, and entries that are not whole numbers. 4294967296 is 2 to
// the power of 32 and would wrap to 0 in 32 bits; -2147483649 is one below the smallest 32-bit
// int. The last text is valid JSON but holds no object.
INSTANTIATE_TEST_SUITE_P(Texts, UnreadableAvailLevel,
                         ::testing::Values("garbage", "{\"levels\":[3,1,", "[1,0,0,0,0]", "{\"levels\":\"1,0,0,0,0\"}",
                                           "{\"level\":[1,0,0,0,0]}", "{\"levels\":[1,2.5,0,0,0]}",
                                           "{\"levels\":[1,4294967296,0]}", "{\"levels\":[1,-2147483649]}",
                                           "{\"levels\":[1,null,0]}", "null"));

// --- Progress in the file store ---------------------------------------------------------------

TEST(GlobalOnDisk, ProgressAndSettingsSurviveARestart) {
    const pearlsea_test::ScratchFolder scratch("global");
    const std::filesystem::path& dir = scratch.path();
    const std::string file = (dir / "prefs.db").string();
    LocalDateTime::setNowSource([] { return day(2026, 8, 9); });
    {
        // The store lives only inside this block. Its end destroys the store as the end of a
        // program would, so the second block can see only what reached the file.
        auto store = platform::SqlitePreferences::open(file, nullptr);
        PlayerPrefs::install(store.get());
        Global::FIRST_START();
        std::vector<int> levels = Global::AvailLevel();
        levels[1] = 4;
        Global::AvailLevel(levels);
        Global::CHAPTER_CURRENT(1);
        // Uninstalled before the block ends, since the unique_ptr then destroys the store that
        // PlayerPrefs points to.
        PlayerPrefs::install(nullptr);
    }
    // The second start falls in another month, so the Month of 8 expected below can only come from
    // the first one.
    LocalDateTime::setNowSource([] { return day(2027, 2, 1); });
    {
        auto store = platform::SqlitePreferences::open(file, nullptr);
        PlayerPrefs::install(store.get());
        Global::FIRST_START();  // a second program start
        EXPECT_THAT(Global::AvailLevel(), ElementsAre(1, 4, 0, 0, 0));
        EXPECT_EQ(Global::CHAPTER_CURRENT(), 1);
        EXPECT_TRUE(Global::MUSIC());
        EXPECT_EQ(Global::Month(), 8);
        PlayerPrefs::install(nullptr);
    }
    LocalDateTime::setNowSource(nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
