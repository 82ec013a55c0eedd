// Turns the active UI canvases into the UI layer of a render frame, through the content's looks
// and on-screen feedback. It also says when a full-screen background hides the level, so the
// runner draws the menu backdrop instead of a level nobody sees.
#pragma once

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
    // What the level's cues are told to (see scenes::ViewCues).
    content::ui::UiFeedback& feedback() { return feedback_; }

private:
    content::ui::UiFeedback feedback_;
    bool coversScreen_ = false;
};

}  // namespace app
