// The answers on screen to what happens in a level, worked out from what the canvas shows frame by
// frame (it never reads or changes the game's state): a pearl count going up sends a "+1" flying
// to the counter, which bumps when it lands; health going down flashes the screen's edge red and
// shakes the HUD; the countdown's last five seconds pulse red.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/render/RenderFrame.h"
#include "platform/ui/CanvasDrawList.h"

namespace content::ui {

class UiFeedback {
public:
    // Takes this frame's items and changes them (alpha, place, size, colour) for the running effects;
    // time is the game's clock in seconds.
    void apply(std::vector<platform::ui::CanvasItem>& items, float time, int width, int height);
    // What is drawn over everything: the flying +1s and the red edge of a hit.
    void drawOverlay(std::vector<platform::UiItem>& out, float time, int width, int height) const;

    static constexpr float kFlight = 0.6f;
    static constexpr float kHitFlash = 0.45f;
    static constexpr int kWarnSeconds = 5;

private:
    struct Flyer {
        float start;
        float fromX, fromY, toX, toY;
    };
    struct Hud {
        bool seen = false;
        int perls = -1;
        int health = -1;
        int seconds = -1;
        float secondsChanged = -10;
        float hit = -10;
        float bump = -10;
        float healed = -10;
    };

    void watchHud(const std::vector<platform::ui::CanvasItem>& items, float time, int width, int height);
    void shapeHud(std::vector<platform::ui::CanvasItem>& items, float time, int height) const;

    std::vector<Flyer> flyers_;
    Hud hud_;
};

}  // namespace content::ui
