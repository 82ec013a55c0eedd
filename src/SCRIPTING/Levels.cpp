/*
 * Fills the three statics a level starts from. RELOAD picks the table or the formula by chapter,
 * and either path writes all three, so nothing of the previous level remains. The formula derives
 * them from one float, which is cut to a whole number only as each result is stored.
 */
#include "Levels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Random.h"

namespace {

// Truncates toward zero; saturates instead of overflowing for huge level or chapter numbers.
int truncated(float value) {
    constexpr float limit = 2147483648.0f;  // 2^31
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    if (value >= limit) return std::numeric_limits<int>::max();
    if (value <= -limit) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

Levels::Constants Levels::constants_;

const std::vector<Levels::LevelRow>& Levels::levelRange() {
    static const std::vector<LevelRow> table = {
        {0, 0, 5, 300, 30},   {0, 1, 5, 350, 40},   {0, 2, 5, 400, 50},   {0, 3, 5, 500, 70},  {0, 4, 5, 550, 80},
        {0, 5, 4, 590, 100},  {0, 6, 4, 550, 110},  {0, 7, 4, 500, 120},  {0, 8, 5, 300, 50},  {0, 9, 5, 400, 60},
        {0, 10, 4, 500, 120}, {0, 11, 4, 600, 140}, {0, 12, 5, 400, 50},  {0, 13, 3, 400, 70}, {0, 14, 3, 500, 80},
        {0, 15, 5, 600, 90},  {0, 16, 4, 600, 100}, {0, 17, 4, 600, 120}, {0, 18, 3, 300, 60}, {0, 19, 3, 300, 70},
        {0, 20, 5, 200, 50},
    };
    return table;
}

void Levels::RELOAD(int chapter, int level) {
    if (chapter == 0) {
        reloadFromTable(chapter, level);
    } else {
        reloadFromFormula(chapter, level);
    }
}

void Levels::reloadFromTable(int chapter, int level) {
    for (const LevelRow& row : levelRange()) {
        if (row.chapter == chapter && row.level == level) {
            HEALTH = row.health;
            TIME = row.time;
            TARGET = row.target;
            return;
        }
    }
    HEALTH = 0;
    TIME = 0;
    TARGET = 0;
}

void Levels::reloadFromFormula(int chapter, int level) {
    const auto levelNumber = static_cast<float>(level);
    const auto chapterNumber = static_cast<float>(chapter);
    const Constants& c = constants_;
    // Chapter 1, level 2: sin(2) * 2 * 3 + 30 is about 35.46, so TIME is 35, HEALTH is 35.46 / 8 +
    // 1 = 5, and a divisor between 2.5 and 7 puts TARGET between 14 and 5. At level 11 the sum is
    // about -3 and the floor lifts it to 10.
    float a = std::sin(levelNumber) * levelNumber * 3.0f + 30.0f;
    a = std::max(a, c.timeFloor);
    TIME = truncated(a);
    // From chapter 6 on, 8 - chapter falls below 2.5 (and to 0 or below from chapter 8), which
    // would allow a zero or negative divisor: the draw then stays at 2.5, the largest target.
    const float upper = std::max(c.drawTop - chapterNumber, c.drawLow);
    const float r = platform::Random::shared().range(c.drawLow, upper);
    TARGET = truncated(a / r);
    HEALTH = truncated(a * c.healthPerSecond + chapterNumber + c.healthExtra);
    // Interface ends a level whose health is 0, so a level must not start there.
    if (HEALTH == 0) HEALTH = 1;
}
