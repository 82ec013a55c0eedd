// The level parameters: health, time and pearl target of the level being loaded, from the fixed
// table of chapter 0 or the formula of the later chapters.
#pragma once

class Levels {
public:
    Levels() = delete;

    static inline int HEALTH = 0;
    static inline int TIME = 0;
    static inline int TARGET = 0;

    static void RELOAD(int chapter, int level);
};
