/*
 * Shows a card over the whole frame and reports when its close button is pressed. begin() should
 * run first in each frame: it records the visibility and the time that closePressed() relies on,
 * while draw() is given its own time. The button's place is worked out in one function for both
 * drawing and pressing.
 */
#include "content/ui/AdCard.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content::ui {

void AdCard::begin(bool showing, double now) {
    // Only the change from hidden to shown restarts the countdown; repeated calls while showing
    // leave it running.
    if (showing && !showing_) shownAt_ = now;
    showing_ = showing;
    now_ = now;
}

AdCard::Box AdCard::closeBox(int width, int height) const {
    // Sizes are designed for a short side of 720 pixels, so a short side of 1080 gives a unit of
    // 1.5.
    float unit = static_cast<float>(std::min(width, height)) / 720.0f;
    float size = 56 * unit;
    // Must match the card's layout in draw(). At 1280x720 the card is 900x560 at (190, 80), which
    // puts the button at (1018, 96).
    float cardW = std::min(width * 0.8f, 900 * unit), cardH = std::min(height * 0.8f, 560 * unit);
    float cardX = (width - cardW) / 2, cardY = (height - cardH) / 2;
    return {cardX + cardW - size - 16 * unit, cardY + 16 * unit, size, size};
}

bool AdCard::closePressed(const platform::Input& input) const {
    if (!closable(now_)) return false;
    Box box = closeBox(input.screenWidth(), input.screenHeight());
    for (const auto& event : input.pointerEvents())
        if (event.down && box.contains(event.x, event.y)) return true;
    return false;
}

void AdCard::draw(platform::RenderFrame& frame, double now) const {
    if (!showing_) return;
    const float w = static_cast<float>(frame.width), h = static_cast<float>(frame.height);
    const float unit = std::min(w, h) / 720.0f;
    frame.ui.push_back(platform::uiRect(0, 0, w, h, {0, 0, 0, 0.7f}));
    float cardW = std::min(w * 0.8f, 900 * unit), cardH = std::min(h * 0.8f, 560 * unit);
    float cardX = (w - cardW) / 2, cardY = (h - cardH) / 2;
    frame.ui.push_back(platform::uiRect(cardX, cardY, cardW, cardH, {0.96f, 0.93f, 0.85f, 1}, 24 * unit));
    frame.ui.push_back(platform::uiRect(cardX, cardY + cardH * 0.22f, cardW, cardH * 0.46f, {0.1f, 0.45f, 0.7f, 1}));
    frame.ui.push_back(
        platform::uiText("Advertisement", cardX + 28 * unit, cardY + 28 * unit, 26 * unit, {0.3f, 0.3f, 0.3f, 1}));
    frame.ui.push_back(platform::uiText("Deep Reef Explorer", w / 2, cardY + cardH * 0.33f, 54 * unit, {1, 1, 1, 1},
                                        platform::UiTextAlign::Center, true));
    frame.ui.push_back(platform::uiText("Dive into a brand new ocean. Free to play!", w / 2, cardY + cardH * 0.5f,
                                        28 * unit, {0.9f, 0.95f, 1, 1}, platform::UiTextAlign::Center));
    double left = kCountdownSeconds - (now - shownAt_);
    // Rounding up shows 3 for 2.1 seconds left and keeps the text from ever reading 0.
    std::string footer = left > 0 ? "You can close this ad in " + std::to_string(static_cast<int>(std::ceil(left)))
                                  : "Tap X to return to the game";
    frame.ui.push_back(platform::uiText(footer, w / 2, cardY + cardH * 0.8f, 28 * unit, {0.2f, 0.2f, 0.2f, 1},
                                        platform::UiTextAlign::Center));
    if (left <= 0) {
        // The same box closePressed() tests, so the two match as long as the frame and the input
        // report the same size.
        Box box = closeBox(frame.width, frame.height);
        frame.ui.push_back(platform::uiRect(box.x, box.y, box.w, box.h, {0.2f, 0.2f, 0.2f, 1}, box.w / 2));
        frame.ui.push_back(platform::uiText("X", box.x + box.w / 2, box.y + box.h * 0.18f, box.h * 0.64f, {1, 1, 1, 1},
                                            platform::UiTextAlign::Center, true));
    }
}

}  // namespace content::ui
