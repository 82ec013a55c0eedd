// The game's state between screens and runs: the runtime statics of the level being played, and
// the persisted properties, each a direct accessor over one preferences key (read and written on
// every access, nothing cached). A property reads as Global::NAME() and is assigned with
// Global::NAME(value).
#pragma once

#include <string>
#include <vector>

class Global {
public:
    Global() = delete;

    // Runtime statics of the level being played.
    static inline bool isPaused = false;
    static inline int TARGET = 0;
    static inline bool isWin = false;
    static inline int PERLS = 0;
    static inline int HEALTH = 0;
    static inline int TIME_FOR_LEVEL = 0;

    // Persisted properties.
    static int AvailChapters();
    static void AvailChapters(int value);
    static std::vector<int> AvailLevel();
    static void AvailLevel(const std::vector<int>& value);
    static int CHAPTER_CURRENT();
    static void CHAPTER_CURRENT(int value);
    static int LEVEL_CURRENT();
    static void LEVEL_CURRENT(int value);
    static bool MUSIC();
    static bool SFX();
    static int Graphics();
    static void Graphics(int value);
    static int Month();
    static void Month(int value);
    static int ads();
    static void ads(int value);
    static std::string NoAdsDateTime();
    static void NoAdsDateTime(const std::string& value);

    static void FIRST_START();
    static void RELOAD();

    // The chapters a player is offered (1 to 5; chapter 0 is the one of the fixed level table) and
    // the levels of a chapter.
    static constexpr int kChapters = 5;
    static constexpr int kLevelsPerChapter = 20;
    // Whether a read of a store without "AvailLevel" stores the default, as reading the property
    // does; the start-up's look at the progress does not, so a fresh install first stores it at
    // the first list opened or level won.
    enum class FirstRead { StoresDefault, LeavesItAbsent };
    // Reads the stored progress once and mends what the game cannot play with: a list shorter than
    // the chapters or with negative counts, negative open chapters, a chapter past the ones the
    // game has, a chapter left at 20 or more with the next one still locked, a current level past
    // the last chapter's 20. Each repair is stored and said in one line. Returns the open-level
    // counts.
    static std::vector<int> RepairProgress(FirstRead firstRead = FirstRead::StoresDefault);

private:
    // A read of "AvailLevel" given its stored text (the default when empty).
    static std::vector<int> LevelsFromText(const std::string& text);
    static void MUSIC(bool value);
    static void SFX(bool value);
};
