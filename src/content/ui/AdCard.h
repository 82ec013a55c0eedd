// The look of the ad network's full-screen interstitial: a card over the dimmed game with a countdown
// and a close button that appears when the countdown ends. The game is paused behind it.
#pragma once

#include "platform/core/Input.h"
#include "platform/render/RenderFrame.h"

namespace content::ui {

class AdCard {
public:
    // Call every frame; true while the ad has the screen.
    void begin(bool showing, double now);
    // The close button, once it is there, under a press of the pointer.
    bool closePressed(const platform::Input& input) const;
    void draw(platform::RenderFrame& frame, double now) const;

    static constexpr double kCountdownSeconds = 3.0;

private:
    struct Box {
        float x, y, w, h;
        bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    };
    Box closeBox(int width, int height) const;
    bool closable(double now) const { return showing_ && now - shownAt_ >= kCountdownSeconds; }

    bool showing_ = false;
    double shownAt_ = 0;
    double now_ = 0;
};

}  // namespace content::ui
