// The names the scenes give the objects and panels that code outside the game's scripts looks up:
// the runners, the trace, the autoplayer, the player's view and the HUD's effects. The scenes
// build those objects under these names, so a renamed object is renamed for all of them at once.
// The game's scripts keep the names as they write them: they are the game's own text.
// NOTE: here and not in scenes/ because the HUD's effects (content/ui) look them up too, and
// content sits below the scenes.
#pragma once

namespace content::names {

// Objects of the level scene.
inline constexpr const char* kPlayer = "Player";
inline constexpr const char* kMainCamera = "Main Camera";
inline constexpr const char* kBonus = "Bonus";  // holds the power-ups' timers

// Panels of the canvas; each is shown and hidden with its object's active flag.
inline constexpr const char* kMenuPanel = "menu";
inline constexpr const char* kChaptersPanel = "chapters";
inline constexpr const char* kLevelsPanel = "levels";
inline constexpr const char* kPreloaderPanel = "preloader";
inline constexpr const char* kResultPanel = "result";
inline constexpr const char* kBackgroundPanel = "background";
inline constexpr const char* kHudPanel = "gameInterface";  // the level's HUD

// Labels of the HUD.
inline constexpr const char* kTimer = "Timer";          // "00:SS"
inline constexpr const char* kPerls = "Perls";          // "taken/target"
inline constexpr const char* kPerlsIcon = "PerlsIcon";  // the pearl beside the counter

// Counters of the result panel, counted up as the panel comes in.
inline constexpr const char* kResultPerls = "ResultPerls";
inline constexpr const char* kResultTime = "ResultTime";

}  // namespace content::names
