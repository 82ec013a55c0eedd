// A --pref that names a chapter or level the store has not opened is not an error: the screens
// only offer what is open, so the game (and the autoplayer) starts on an open one instead. This
// says so in one line, with the --pref that opens it; nothing stored changes.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Preferences.h"

namespace app {

// Chapters count from 1 and open with AvailChapters (chapter C wants it at C-1 or more); levels
// count from 0 and open with AvailLevel's entry for the chapter (level L wants it at L or more).
// Looked at only when the given prefs set CHAPTER_CURRENT or LEVEL_CURRENT.
std::optional<std::string> lockedChoice(const std::vector<std::pair<std::string, std::string>>& prefs,
                                        const platform::Preferences& store);

}  // namespace app
