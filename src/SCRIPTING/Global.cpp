#include "Global.h"

#include <cstdio>
#include <string_view>

#include "AvaliableLevels.h"
#include "Levels.h"
#include "platform/core/Json.h"
#include "platform/core/LocalDateTime.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/engine/Engine.h"

using platform::PlayerPrefs;

namespace {

// Where an "AvailLevel" text that cannot be read is kept for a person to look at.
constexpr std::string_view kAvailLevelUnreadable = "AvailLevel_unreadable";

std::vector<int> defaultLevels() { return {1, 0, 0, 0, 0}; }

void report(const std::string& line) {
    if (platform::Engine::exists()) {
        platform::Engine::current().console().log(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

// Booleans are stored as 1 and 0; only exactly 1 reads as true.
bool readFlag(std::string_view key) { return PlayerPrefs::getInt(key) == 1; }
void writeFlag(std::string_view key, bool value) { PlayerPrefs::setInt(key, value ? 1 : 0); }

// Keeps an unreadable text under its own key before the list is reset, so nothing stored is lost.
bool keepUnreadable(const std::string& text, const std::string& why) {
    if (!PlayerPrefs::setString(kAvailLevelUnreadable, text)) {
        report("AvailLevel: the stored text cannot be read (" + why +
               ") nor kept aside; it is left as it is and the list reads as 1, 0, 0, 0, 0");
        return false;
    }
    report("AvailLevel: the stored text cannot be read (" + why + "); it is kept under \"" +
           std::string(kAvailLevelUnreadable) + "\" and the list starts again from 1, 0, 0, 0, 0");
    return true;
}

}  // namespace

int Global::AvailChapters() { return PlayerPrefs::getInt("AvailChapters"); }
void Global::AvailChapters(int value) { PlayerPrefs::setInt("AvailChapters", value); }

std::vector<int> Global::AvailLevel() {
    const std::string text = PlayerPrefs::getString("AvailLevel");
    if (!text.empty()) {
        const auto stored = platform::fromJson<AvaliableLevels>(text);
        if (stored) return stored.value->levels;
        if (!keepUnreadable(text, stored.error)) return defaultLevels();
    }
    const AvaliableLevels fresh{defaultLevels()};
    PlayerPrefs::setString("AvailLevel", platform::toJson(fresh));
    return fresh.levels;
}

void Global::AvailLevel(const std::vector<int>& value) {
    PlayerPrefs::setString("AvailLevel", platform::toJson(AvaliableLevels{value}));
}

int Global::CHAPTER_CURRENT() { return PlayerPrefs::getInt("CHAPTER_CURRENT"); }
void Global::CHAPTER_CURRENT(int value) { PlayerPrefs::setInt("CHAPTER_CURRENT", value); }

int Global::LEVEL_CURRENT() { return PlayerPrefs::getInt("LEVEL_CURRENT"); }
void Global::LEVEL_CURRENT(int value) { PlayerPrefs::setInt("LEVEL_CURRENT", value); }

bool Global::MUSIC() { return readFlag("MUSIC"); }
void Global::MUSIC(bool value) { writeFlag("MUSIC", value); }

bool Global::SFX() { return readFlag("SFX"); }
void Global::SFX(bool value) { writeFlag("SFX", value); }

int Global::Graphics() { return PlayerPrefs::getInt("Graphics"); }
void Global::Graphics(int value) { PlayerPrefs::setInt("Graphics", value); }

int Global::Month() { return PlayerPrefs::getInt("Month"); }
void Global::Month(int value) { PlayerPrefs::setInt("Month", value); }

int Global::ads() { return PlayerPrefs::getInt("ads"); }
void Global::ads(int value) { PlayerPrefs::setInt("ads", value); }

std::string Global::NoAdsDateTime() { return PlayerPrefs::getString("NoAdsDateTime"); }
void Global::NoAdsDateTime(const std::string& value) { PlayerPrefs::setString("NoAdsDateTime", value); }

void Global::FIRST_START() {
    if (PlayerPrefs::getInt("FIRSTSTART") != 0) return;
    MUSIC(true);
    Month(platform::LocalDateTime::now().month());
    SFX(true);
    PlayerPrefs::setInt("FIRSTSTART", 1);
}

void Global::RELOAD() {
    const int chapter = CHAPTER_CURRENT();
    const int level = LEVEL_CURRENT();
    Levels::RELOAD(chapter, level);
    TARGET = Levels::TARGET;
    HEALTH = Levels::HEALTH;
    TIME_FOR_LEVEL = Levels::TIME;
}
