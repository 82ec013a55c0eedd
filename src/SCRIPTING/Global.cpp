/*
 * Keeps the player's progress and settings in the preferences and repairs progress that would
 * block play. The stored properties have no cached copy: their getters read the store at each
 * call, so a written value is what the next read sees. The level list is stored as JSON, and both
 * AvailLevel and RepairProgress read it through LevelsFromText, which falls back to the first-run
 * counts. RELOAD is separate: it copies the current level's limits from Levels into this class.
 */
#include "Global.h"

#include <algorithm>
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

// Usable before a scene host exists, when there is no engine console to write to: the line then
// goes to stderr.
void report(const std::string& line) {
    if (platform::SceneHost::exists()) {
        platform::engine().console().log(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

// Booleans are stored as 1 and 0; only exactly 1 reads as true.
bool readFlag(std::string_view key) { return PlayerPrefs::getInt(key) == 1; }
void writeFlag(std::string_view key, bool value) { PlayerPrefs::setInt(key, value ? 1 : 0); }

// Keeps an unreadable text under its own key before the list is reset, so nothing stored is lost.
bool keepUnreadable(const std::string& text, const std::string& why) {
    // The result matters: only when the copy is stored may the caller overwrite the original text.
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

// Reading can also write: an empty or unreadable text is replaced in the store by the first-run
// list.
std::vector<int> Global::AvailLevel() { return LevelsFromText(PlayerPrefs::getString("AvailLevel")); }

// A text that parses is returned as it is, even if the list is short or holds negative counts;
// RepairProgress deals with those.
std::vector<int> Global::LevelsFromText(const std::string& text) {
    if (!text.empty()) {
        const auto stored = platform::fromJson<AvaliableLevels>(text);
        if (stored) return stored->levels;
        // Returning here skips the write below, so the unreadable text stays in place and the next
        // read tries it again.
        if (!keepUnreadable(text, stored.error())) return defaultLevels();
    }
    const AvaliableLevels fresh{defaultLevels()};
    PlayerPrefs::setString("AvailLevel", platform::toJson(fresh));
    return fresh.levels;
}

// Replaces the whole list and checks neither its length nor its counts.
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

// The first start's keys reach the store together: one commit, and one wait for the disk, on
// the way to the first menu frame.
void Global::FIRST_START() {
    // Any value but 0 means the first start is over, so music the player has turned off is not
    // turned on again.
    if (PlayerPrefs::getInt("FIRSTSTART") != 0) return;
    // Named so that it lives to the end of the function and spans all the writes below; an unnamed
    // temporary would be gone after this line.
    const platform::Preferences::Transaction together(PlayerPrefs::store());
    MUSIC(true);
    Month(platform::LocalDateTime::now().month());
    SFX(true);
    PlayerPrefs::setInt("FIRSTSTART", 1);
}

namespace {

// Keeps a report line short: a list of ten counts shows the first eight, then an ellipsis.
std::string listText(const std::vector<int>& counts) {
    std::string text;
    for (std::size_t i = 0; i < counts.size() && i < 8; ++i) text += (i ? ", " : "") + std::to_string(counts[i]);
    if (counts.size() > 8) text += ", ...";
    return text;
}

// Fills a short list up to the chapters with the first-run counts and raises negative counts to 0.
bool repairCounts(std::vector<int>& counts) {
    const std::vector<int> fresh = defaultLevels();
    bool repaired = false;
    // Only the missing tail is filled: {7, 3} becomes {7, 3, 0, 0, 0}, and an empty list becomes
    // {1, 0, 0, 0, 0}. A longer list is not cut.
    for (std::size_t i = counts.size(); i < fresh.size(); ++i) {
        counts.push_back(fresh[i]);
        repaired = true;
    }
    for (int& count : counts) {
        if (count < 0) {
            count = 0;
            repaired = true;
        }
    }
    return repaired;
}

}  // namespace

// Returns the counts as they stand after repair. The steps run in order because the later ones
// build on the earlier: the level check needs a bounded chapter, and the open chapters are worked
// out from the repaired counts.
std::vector<int> Global::RepairProgress(FirstRead firstRead) {
    const std::string text = PlayerPrefs::getString("AvailLevel");
    const bool stored = !text.empty();
    // With nothing stored and a first read that is not to store the default, the default counts
    // are used without writing the list.
    std::vector<int> counts = stored || firstRead == FirstRead::StoresDefault ? LevelsFromText(text) : defaultLevels();
    const std::vector<int> before = counts;
    // If an unreadable text could not be kept aside, the counts are the defaults, which need no
    // repair, so that text is not overwritten here either.
    if (stored && repairCounts(counts)) {
        AvailLevel(counts);
        report("PROGRESS: AvailLevel [" + listText(before) + "] left a chapter unplayable; repaired to [" +
               listText(counts) + "]");
    }

    const int chapter = CHAPTER_CURRENT();
    if (chapter < 0 || chapter > kChapters) {
        // Chapter 0 is accepted as it is; -3 becomes 0, and a number past the last chapter becomes
        // the last.
        const int bounded = chapter < 0 ? 0 : kChapters;
        CHAPTER_CURRENT(bounded);
        report("PROGRESS: CHAPTER_CURRENT " + std::to_string(chapter) +
               " is not one of the game's chapters; repaired to " + std::to_string(bounded));
    }

    // The last chapter has no level past its 20th and no next chapter to move on to.
    if (const int level = LEVEL_CURRENT(); CHAPTER_CURRENT() == kChapters && level > kLevelsPerChapter) {
        // The chapter was read again after its own repair, so one just lowered to the last chapter
        // has its level checked too. In earlier chapters a level past the limit is left alone.
        LEVEL_CURRENT(1);
        report("PROGRESS: LEVEL_CURRENT " + std::to_string(level) +
               " is past the last chapter's levels; repaired to 1");
    }

    // Chapter c (1 to 4) at 20 or more opens chapter button c, the button of chapter c + 1.
    const int open = AvailChapters();
    // Starts from the stored value, so a chapter already open is not closed. With 0 open and
    // counts {1, 20, 20, 5, 0}, chapter 1 raises it to 1, chapter 2 to 2, and chapter 3 at 5 adds
    // nothing: 2 is stored.
    int wanted = std::max(open, 0);
    for (int c = 1; c < kChapters && c < static_cast<int>(counts.size()); ++c)
        if (counts[static_cast<std::size_t>(c)] >= kLevelsPerChapter) wanted = std::max(wanted, c);
    if (wanted != open) {
        AvailChapters(wanted);
        report("PROGRESS: AvailChapters " + std::to_string(open) + " left " +
               (open < 0 ? std::string("even chapter 1 locked") : "a completed chapter's next chapter locked") +
               "; repaired to " + std::to_string(wanted));
    }
    return counts;
}

// The current chapter and level must be set before this call. Levels::RELOAD has to come before
// the copies, which take over whatever Levels holds at that moment.
void Global::RELOAD() {
    const int chapter = CHAPTER_CURRENT();
    const int level = LEVEL_CURRENT();
    Levels::RELOAD(chapter, level);
    TARGET = Levels::TARGET;
    HEALTH = Levels::HEALTH;
    TIME_FOR_LEVEL = Levels::TIME;
}
