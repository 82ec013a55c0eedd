// The root of a UI canvas: its reference resolution, and the delivery of taps and clicks to its
// buttons. A press chooses the button under the pointer; the release clicks it when it is still
// over the same button (a press that slides off clicks nothing). The runner reports the mouse
// button and the first finger as Input::pointerEvents(); each frame's events are taken in order.
#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/UiWidgets.h"

namespace platform::ui {

class Canvas : public ComponentOf<Canvas> {
public:
    static constexpr float kReferenceWidth = 1280;
    static constexpr float kReferenceHeight = 720;

    Vector2 referenceResolution{kReferenceWidth, kReferenceHeight};

    // The button a tap at (x, y) screen pixels reaches on this canvas laid out for the engine's
    // screen size, or null.
    Button* buttonAt(float x, float y) const;
    // The same over a layout already made: the front-most object under the point that catches
    // taps (an image, label, slider or button), or the nearest button above it. A button that is
    // not interactable takes the tap and does nothing: null.
    static Button* buttonAt(const std::vector<LaidOutObject>& layout, float x, float y);

    void update() override;
    void onEnable() override;
    void onDisable() override;

    // The button held down now (pressed and not yet released), or null: drawn pressed in.
    const Button* pressedButton() const { return pressed_.get(); }

private:
    // A touch that begins on a button is the button's: it steers nothing, also once it slides
    // off. Done as the frame starts, before the physics ticks read the touches.
    void claimTouchesOnButtons();

    Ref<Button> pressed_;
};

}  // namespace platform::ui
