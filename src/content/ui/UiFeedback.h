// The answers on screen to what happens in a level, and the motion between screens. The level's
// cues (a pearl, a hit, a heal, time given back, the countdown, a power-up) come in as calls; the
// canvas's items only say where the HUD's counters are. A pearl sends a "+1" flying to the
// counter, which bumps when it lands; a heal and the clock send "+N" to the hearts and the timer;
// a hit flashes the screen's edge red under the HUD and shakes it; the last five seconds pulse at
// the edges and in a larger timer; a power-up in force shows as a badge with a ring of its time
// left. It never reads or changes the game's state.
#pragma once

#include <string>
#include <vector>

#include "platform/render/RenderFrame.h"
#include "platform/ui/CanvasDrawList.h"

namespace content::ui {

class UiFeedback {
public:
    // Room for the most there can be, so a pearl or a power-up in a frame allocates nothing.
    UiFeedback() {
        flyers_.reserve(kMostFlyers);
        inForce_.reserve(kBadges);
        shownInForce_.reserve(kBadges);
    }

    // Takes this frame's items and changes them (alpha, place, size, colour) for the running effects;
    // time is the game's clock in seconds.
    void apply(std::vector<platform::ui::CanvasItem>& items, float time, int width, int height);
    // What is drawn under the HUD, over the level: the red edge of a hit, the last seconds' pulse.
    void drawUnder(std::vector<platform::UiItem>& out, float time, int width, int height) const;
    // What is drawn over everything: the power-up badges and the flying "+1"s.
    void drawOverlay(std::vector<platform::UiItem>& out, float time, int width, int height) const;

    // The level's cues, at game time `time`. (x, y): where on the screen it happened, in pixels.
    void pearls(int count, int target, float x, float y, float time);
    void hit(float time);
    void healed(int gained, float x, float y, float time);
    void timeBack(int seconds, float x, float y, float time);
    void countdown(int secondsLeft, float time);
    // A power-up in force, every frame while it lasts: the share of its time left and how much of
    // its look shows (it blinks before it ends); not called, it is gone.
    enum class Badge { Star, Mask };
    void powerUp(Badge kind, float shareLeft, float strength);

    static constexpr float kFlight = 0.6f;
    static constexpr float kHitFlash = 0.45f;
    static constexpr int kWarnSeconds = 5;
    static constexpr int kMostFlyers = 8;
    static constexpr int kBadges = 2;  // one a kind

private:
    enum class Flight { Pearl, Heart, Clock };
    struct Flyer {
        Flight kind;
        int amount;
        float start;
        float fromX, fromY;
    };
    struct Hud {
        platform::ui::PixelRect counter{}, hearts{}, timer{};
        bool shown = false;
        int perls = 0;
        int seconds = -1;
        float secondsChanged = -10;
        float hit = -10;
        float bump = -10;
        float healed = -10;
        float timerBump = -10;
    };
    struct InForce {
        Badge kind;
        float shareLeft, strength;
    };

    void locateHud(const std::vector<platform::ui::CanvasItem>& items, float time, int width);
    void launch(Flight kind, int amount, float x, float y, float time);
    platform::ui::PixelRect targetOf(Flight kind) const;
    void drawFlyer(const Flyer& flyer, float time, float height, std::vector<platform::UiItem>& out) const;
    void drawBadges(std::vector<platform::UiItem>& out, float height) const;
    void shapeHud(std::vector<platform::ui::CanvasItem>& items, float time, int height) const;

    std::vector<Flyer> flyers_;
    std::vector<InForce> inForce_, shownInForce_;  // told this frame, and drawn this frame
    Hud hud_;
};

}  // namespace content::ui
