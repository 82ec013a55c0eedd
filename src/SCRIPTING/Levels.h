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

    // The formula's constants. Only a balance run changes them (the runner's --what-if), to try a
    // change beside the game's own; they are never stored, and a new run starts from these.
    struct Constants {
        float timeFloor = 10.0f;         // the least time a level gives, seconds
        float drawLow = 2.5f;            // the target's divisor is drawn from drawLow ...
        float drawTop = 8.0f;            // ... to drawTop - chapter (never below drawLow)
        float healthPerSecond = 0.125f;  // starting health: time x this + chapter + healthExtra
        float healthExtra = 0.0f;
        bool operator==(const Constants&) const = default;
    };
    static const Constants& constants() { return constants_; }
    static void setConstants(const Constants& constants) { constants_ = constants; }

private:
    static Constants constants_;
    struct LevelRow {
        int chapter, level, health, time, target;
    };
    // Built on first use, never changed.
    static const std::vector<LevelRow>& levelRange();
    static void reloadFromTable(int chapter, int level);
    static void reloadFromFormula(int chapter, int level);
};
