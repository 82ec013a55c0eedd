// Turns the active UI canvases into the UI layer of a render frame, through the content's looks
// and on-screen feedback. It also says when a full-screen background hides the level, so the
// runner draws the menu backdrop instead of a level nobody sees.
#pragma once

#include "Bonus.h"
#include "content/ui/UiFeedback.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderFrame.h"
#include "platform/ui/CanvasDrawList.h"

namespace app {

class UiCollector {
public:
    // Fills frame.ui for the frame's size.
    void collect(platform::Engine& engine, platform::RenderFrame& frame);
    // Whether the last frame collected had the opaque background over the whole screen.
    bool coversScreen() const { return coversScreen_; }

private:
    // Under the countdown, a badge for each power-up in force with the time it has left; it blinks
    // as the power-up's look does before it ends. Read from the game, which it never changes.
    void drawPowerUps(platform::Engine& engine, const platform::ui::PixelRect& timer, platform::RenderFrame& frame);

    content::ui::UiFeedback feedback_;
    platform::Ref<Bonus> bonus_;
    bool coversScreen_ = false;
};

}  // namespace app
