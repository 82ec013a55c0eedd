// How entering and leaving a level look, staged over the canvas's own cuts (it reads the canvas
// items and rewrites them for drawing; it never changes the game, and the game's result comes when
// the game says):
// - Entry: the screen fades into the water colour of the level being loaded, the loading screen
//   shows on that colour only if the load is slow, and the level comes out of the same colour with
//   its HUD. No two screens are ever drawn over each other.
// - Exit: the result is held back a moment while the level and its HUD stay, so the last pickup's
//   "+1" lands on the counter; then the level dims and the result comes over it, the counters
//   counting up. A win pops its banner with sparkles; a loss dims deeper and lets it sink in.
// Run it on a frame's items before the panel transitions and the feedback.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Vector3.h"
#include "platform/render/RenderFrame.h"
#include "platform/ui/CanvasDrawList.h"

namespace content::ui {

// What the staging needs to know of the game, read by the runner's side.
struct StageCues {
    bool levelLive = false;                        // a level is loaded and can be drawn behind the screens
    std::function<platform::Vector3()> nextWater;  // the water colour of the level being loaded
    // The HUD's words and bar as the game has them now (its panel is gone under the held result).
    std::function<std::optional<std::string>(const std::string& objectName)> hudText;
    std::function<std::optional<float>(const std::string& objectName)> hudShare;
};

class LevelStaging {
public:
    void stage(std::vector<platform::ui::CanvasItem>& items, const StageCues& cues, float time, int width, int height);
    // The items the staging draws itself (the result's banner): the UI looks skip them.
    static bool drawsItself(const platform::ui::CanvasItem& item);
    // Draws those items, over the rest of the screen.
    void drawOver(const std::vector<platform::ui::CanvasItem>& items, float time,
                  std::vector<platform::UiItem>& out) const;
    // The result is on the canvas, with its buttons, but not drawn yet.
    bool holdsResult() const { return holding_; }

    static constexpr float kVeilIn = 0.1f;        // into the level's water
    static constexpr float kVeilHold = 0.06f;     // the level's first frames stay under it
    static constexpr float kVeilOut = 0.4f;       // out of it, into the level
    static constexpr float kLoadingShows = 0.5f;  // a load this long shows the loading screen
    static constexpr float kWinHold = 0.75f;      // the last "+1" flies 0.6 s
    static constexpr float kLossHold = 0.6f;      // the last hit's flash and shake play out
    static constexpr float kDimIn = 0.35f;
    static constexpr float kWinDim = 0.5f;
    static constexpr float kLossDim = 0.66f;
    static constexpr float kCountUp = 0.7f;

private:
    void stageEntry(std::vector<platform::ui::CanvasItem>& items, float time, int width, int height);
    void stageResult(std::vector<platform::ui::CanvasItem>& items, const StageCues& cues, float time);
    void holdHud(std::vector<platform::ui::CanvasItem>& items, const StageCues& cues) const;
    float veil(float time) const;

    std::set<std::string> shown_;  // this frame's panels
    std::set<std::string> shownBefore_;
    std::vector<platform::ui::CanvasItem> hud_;  // the HUD's last look
    float entryAt_ = -1;                         // the loading screen came up
    float levelAt_ = -1;                         // the level started after it
    platform::Vector3 water_{0.1f, 0.4f, 0.6f};
    float resultAt_ = -1;
    bool resultOverLevel_ = false;
    bool won_ = false;
    bool holding_ = false;
    bool behindLevel_ = false;  // the screens go over the level (the result, and loading after it)
    float dim_ = 0;             // how dark the level under them is
    float bannerAt_ = -1;
};

}  // namespace content::ui
