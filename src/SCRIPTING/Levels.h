// The level parameters: health, time and pearl target of the level being loaded, from the fixed
// table of chapter 0 or the formula of the later chapters (which draws the target at random).
#pragma once

#include <vector>

class Levels {
public:
    Levels() = delete;

    static inline int HEALTH = 0;
    static inline int TIME = 0;
    static inline int TARGET = 0;

    // Chapter 0 reads the table (0, 0, 0 for a level without a row); other chapters compute.
    static void RELOAD(int chapter, int level);

private:
    struct LevelRow {
        int chapter, level, health, time, target;
    };
    // Built on first use, never changed.
    static const std::vector<LevelRow>& levelRange();
    static void reloadFromTable(int chapter, int level);
    static void reloadFromFormula(int chapter, int level);
};
