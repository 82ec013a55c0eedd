/*
 * Compares the stored current chapter and level with what the stored progress opens, and returns a
 * message for the first one that is closed, chapter before level. The values come from the store,
 * so the prefs must already have been applied to it; the prefs list only tells which keys were
 * given.
 */
#include "app/running/LockedChoice.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Global.h"

namespace app {
namespace {

bool given(const std::vector<std::pair<std::string, std::string>>& prefs, const std::string& key) {
    return std::any_of(prefs.begin(), prefs.end(), [&key](const auto& pref) { return pref.first == key; });
}

// The open-level counts by chapter as the game reads them: a store without the list plays the
// first run's list, and an unreadable one is the game's to report.
std::optional<std::vector<int>> levelCounts(const platform::Preferences& store) {
    const std::string text = store.getString("AvailLevel");
    // Index 1 is chapter 1's entry: its 0 opens level 0 and nothing more.
    if (text.empty()) return std::vector<int>{1, 0, 0, 0, 0};
    // With exceptions off, malformed JSON gives a discarded value, which the is_object() test
    // turns away.
    const nlohmann::json stored = nlohmann::json::parse(text, nullptr, false);
    if (!stored.is_object() || !stored.contains("levels") || !stored["levels"].is_array()) return std::nullopt;
    std::vector<int> counts;
    for (const nlohmann::json& count : stored["levels"]) {
        if (!count.is_number_integer()) return std::nullopt;
        counts.push_back(count.get<int>());
    }
    return counts;
}

std::string listText(const std::vector<int>& counts) {
    std::string text;
    for (std::size_t i = 0; i < counts.size(); ++i) text += (i ? "," : "") + std::to_string(counts[i]);
    return text;
}

}  // namespace

std::optional<std::string> lockedChoice(const std::vector<std::pair<std::string, std::string>>& prefs,
                                        const platform::Preferences& store) {
    const bool chapterGiven = given(prefs, "CHAPTER_CURRENT"), levelGiven = given(prefs, "LEVEL_CURRENT");
    if (!chapterGiven && !levelGiven) return std::nullopt;
    const int chapter = store.getInt("CHAPTER_CURRENT");
    const std::string asked = "--pref CHAPTER_CURRENT=" + std::to_string(chapter);
    if (chapter < 1 || chapter > Global::kChapters)
        return asked + " is not one of the game's chapters, which count from 1 to " +
               std::to_string(Global::kChapters) + "; the game starts in an open one";
    const int open = store.getInt("AvailChapters");
    // With AvailChapters at 2, chapter 3 passes (2 > 2 is false) and chapter 4 is reported, with 3
    // as the value that opens it.
    if (chapter - 1 > open)
        return asked + ": chapter " + std::to_string(chapter) + " is not open in this store (AvailChapters " +
               std::to_string(open) + " opens chapter" +
               (open <= 0 ? std::string(" 1 only") : "s 1 to " + std::to_string(open + 1)) +
               "), so the game starts in an open chapter; add --pref AvailChapters=" + std::to_string(chapter - 1) +
               " to open it";
    const int level = store.getInt("LEVEL_CURRENT");
    auto counts = levelCounts(store);
    // A level merely left in the store is not remarked on, and an unreadable list leaves nothing
    // to compare with.
    if (!levelGiven || !counts) return std::nullopt;
    const auto index = static_cast<std::size_t>(chapter);
    const int levelsOpen = index < counts->size() ? (*counts)[index] : 0;
    if (level <= levelsOpen || level < 0) return std::nullopt;
    if (level >= Global::kLevelsPerChapter)
        return "--pref LEVEL_CURRENT=" + std::to_string(level) + " is not one of a chapter's levels, which count " +
               "from 0 to " + std::to_string(Global::kLevelsPerChapter - 1) + "; the game starts on an open one";
    // The suggested list keeps the other chapters' entries, so that using it closes nothing. For
    // chapter 2, level 3, the list 1,0,0,0,0 becomes 1,0,3,0,0; a list too short for the chapter
    // is filled with zeros first.
    if (counts->size() <= index) counts->resize(index + 1, 0);
    (*counts)[index] = level;
    return "--pref LEVEL_CURRENT=" + std::to_string(level) + ": level " + std::to_string(level) + " of chapter " +
           std::to_string(chapter) + " is not open in this store (levels count from 0; AvailLevel opens 0 to " +
           std::to_string(std::max(levelsOpen, 0)) + " of it), so the game starts on an open level; add --pref " +
           "AvailLevel={\"levels\":[" + listText(*counts) + "]} to open it";
}

}  // namespace app
