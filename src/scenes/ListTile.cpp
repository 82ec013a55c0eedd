/*
 * Keeps a list button's place picture, dimming and won count in step with its label. Each update
 * compares the label and lock state with those last shown and goes on only after a change. A
 * level's place follows from its own number, a chapter's from the progress stored under
 * "AvailLevel".
 */
#include "scenes/ListTile.h"

#include <algorithm>
#include <charconv>

#include "AvaliableLevels.h"
#include "Global.h"
#include "LevelEnvironment.h"
#include "Refactoring/UI_Chapters.h"
#include "platform/core/Json.h"
#include "platform/core/PlayerPrefs.h"

namespace scenes {

// Unreadable progress or a chapter outside the stored list counts as 0, and the clamp keeps the
// count within the total shown beside it.
int ListTile::levelsWon(const std::string& progress, int chapter) {
    const auto stored = platform::fromJson<AvaliableLevels>(progress);
    if (!stored || chapter < 0 || chapter >= static_cast<int>(stored->levels.size())) return 0;
    return std::clamp(stored->levels[static_cast<std::size_t>(chapter)], 0, Global::kLevelsPerChapter);
}

// A level button n plays LEVEL_CURRENT n, whose place LevelEnvironment picks.
int ListTile::chapterPlace(int won) { return LevelEnvironment::SetIndex(won < Global::kLevelsPerChapter ? won : 0); }

void ListTile::update() {
    const UI_Chapters* button = getComponent<UI_Chapters>();
    if (!button || !button->numberLabel) return;
    const platform::ui::Image* face = getComponent<platform::ui::Image>();
    const bool locked = face && face->sprite == "list_locked";
    const std::string key = button->numberLabel->text + (locked ? " locked" : "");
    if (key == shownFor_) return;
    // Recorded before the number is parsed, so a label that is no number is tried once, not every
    // frame.
    shownFor_ = key;
    if (place) place->color.a = locked ? 0.35f : 1.0f;
    int shown = 0;
    const std::string& text = button->numberLabel->text;
    if (std::from_chars(text.data(), text.data() + text.size(), shown).ec != std::errc{} || shown < 1) return;
    // Label "3" gives num 2: a level button asks for the place of 2, a chapter button reads
    // levels[3].
    const int num = shown - 1;
    int placeIndex = LevelEnvironment::SetIndex(num);
    if (chapter) {
        // Chapter button num opens chapter num + 1, whose count the progress keeps at that entry.
        const int won = levelsWon(platform::PlayerPrefs::getString("AvailLevel"), num + 1);
        placeIndex = chapterPlace(won);
        if (count) count->text = std::to_string(won) + "/" + std::to_string(Global::kLevelsPerChapter);
    }
    if (place) place->sprite = "place_" + std::to_string(placeIndex);
}

}  // namespace scenes
