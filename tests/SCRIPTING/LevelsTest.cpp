// The level parameters: the fixed table of chapter 0, the formula with its random target for the
// other chapters, and defined results for chapters and levels no button offers.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "Levels.h"
#include "platform/core/Random.h"

namespace {

struct Parameters {
    int health, time, target;
};

Parameters reload(int chapter, int level) {
    Levels::RELOAD(chapter, level);
    return {Levels::HEALTH, Levels::TIME, Levels::TARGET};
}

class LevelsTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Random::shared().seed(20261223); }
};

TEST_F(LevelsTest, ChapterZeroReadsTheTableRowByRow) {
    const Parameters table[] = {
        {5, 300, 30},  {5, 350, 40}, {5, 400, 50},  {5, 500, 70},  {5, 550, 80},  {4, 590, 100}, {4, 550, 110},
        {4, 500, 120}, {5, 300, 50}, {5, 400, 60},  {4, 500, 120}, {4, 600, 140}, {5, 400, 50},  {3, 400, 70},
        {3, 500, 80},  {5, 600, 90}, {4, 600, 100}, {4, 600, 120}, {3, 300, 60},  {3, 300, 70},  {5, 200, 50},
    };
    for (int level = 0; level < static_cast<int>(std::size(table)); ++level) {
        const Parameters got = reload(0, level);
        EXPECT_EQ(got.health, table[level].health) << "level " << level;
        EXPECT_EQ(got.time, table[level].time) << "level " << level;
        EXPECT_EQ(got.target, table[level].target) << "level " << level;
    }
}

TEST_F(LevelsTest, ChapterZeroWithoutARowGivesZeros) {
    for (const int level : {21, -1, 100, INT_MIN, INT_MAX}) {
        reload(0, 5);  // something non-zero first, so a forgotten reset shows
        const Parameters got = reload(0, level);
        EXPECT_EQ(got.health, 0) << "level " << level;
        EXPECT_EQ(got.time, 0) << "level " << level;
        EXPECT_EQ(got.target, 0) << "level " << level;
    }
}

struct FormulaRow {
    const char* why;
    int chapter, level;
    int time, health;
    int lowestTarget, highestTarget;
};

// Many draws of one chapter and level: time and health never change, the target stays within its
// bounds and does vary.
TEST_F(LevelsTest, LaterChaptersComputeTimeAndHealthAndDrawTheTargetWithinBounds) {
    const FormulaRow table[] = {
        {"level 0", 1, 0, 30, 4, 4, 12},
        {"level 1", 1, 1, 32, 5, 4, 13},
        {"level 5", 1, 5, 15, 2, 2, 6},
        {"level 11: the formula's -3 is raised to 10", 1, 11, 10, 2, 1, 4},
        {"level 14", 1, 14, 71, 9, 10, 28},
        {"level 20", 1, 20, 84, 11, 12, 33},
        {"level 17 also hits the floor", 1, 17, 10, 2, 1, 4},
        {"level 18 also hits the floor", 1, 18, 10, 2, 1, 4},
        {"level -1 (a repeat of level 0) works like level 1", 1, -1, 32, 5, 4, 13},
        {"health grows one per chapter", 3, 0, 30, 6, 6, 12},
        {"chapter 5 narrows the draw to 2.5 to 3", 5, 0, 30, 8, 10, 12},
    };
    for (const FormulaRow& row : table) {
        std::set<int> targets;
        for (int draw = 0; draw < 2000; ++draw) {
            const Parameters got = reload(row.chapter, row.level);
            ASSERT_EQ(got.time, row.time) << row.why;
            ASSERT_EQ(got.health, row.health) << row.why;
            ASSERT_GE(got.target, row.lowestTarget) << row.why;
            ASSERT_LE(got.target, row.highestTarget) << row.why;
            targets.insert(got.target);
        }
        // The highest bound needs a draw of exactly 2.5, so only the one below is sure to show.
        EXPECT_EQ(*targets.begin(), row.lowestTarget) << row.why;
        EXPECT_GE(*targets.rbegin(), row.highestTarget - 1) << row.why;
    }
}

// No button offers these, but a stored chapter or level can hold anything: every result must be
// a defined integer, with no division by zero or a negative draw.
TEST_F(LevelsTest, ChaptersAboveFiveAndExtremeNumbersGiveDefinedResults) {
    struct Row {
        const char* why;
        int chapter, level;
        Parameters expected;
    };
    const Row table[] = {
        {"chapter 6: the draw would be 2 to 2.5", 6, 0, {9, 30, 12}},
        {"chapter 7: the draw would be 1 to 2.5", 7, 0, {10, 30, 12}},
        {"chapter 8: the draw could be 0", 8, 0, {11, 30, 12}},
        {"chapter 9: the draw could be negative", 9, 0, {12, 30, 12}},
        {"chapter 100", 100, 20, {110, 84, 33}},
        {"the largest chapter saturates health", INT_MAX, 0, {INT_MAX, 30, 12}},
    };
    for (const Row& row : table) {
        for (int draw = 0; draw < 200; ++draw) {
            const Parameters got = reload(row.chapter, row.level);
            ASSERT_EQ(got.health, row.expected.health) << row.why;
            ASSERT_EQ(got.time, row.expected.time) << row.why;
            ASSERT_EQ(got.target, row.expected.target) << row.why;
        }
    }
    // A huge level saturates the time instead of wrapping to a negative count.
    EXPECT_EQ(reload(1, 2000000000).time, INT_MAX);
    for (const int level : {INT_MAX, INT_MIN, 123456789}) {
        const Parameters got = reload(1, level);
        EXPECT_GE(got.time, 10) << "level " << level;
        EXPECT_GE(got.health, 1) << "level " << level;
        EXPECT_GE(got.target, 1) << "level " << level;
    }
}

}  // namespace
