// Turns the active UI canvases into the UI layer of a render frame, through the staging of a
// level's entry and exit, the panels' transitions, the content's looks and on-screen feedback. It
// also says when a full-screen background hides the level, so the runner draws the menu backdrop
// instead of a level nobody sees.
#pragma once

#include "content/ui/LevelStaging.h"
#include "content/ui/PanelTransitions.h"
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
    // Whether the result is up but held back from the screen (its buttons are there, unseen).
    bool holdsResult() const { return staging_.holdsResult(); }
    // While the preferences store takes no writes, a small notice says that progress is not saved.
    void setSaving(bool saving) { saving_ = saving; }
    // What the level's cues are told to (see scenes::ViewCues).
    content::ui::UiFeedback& feedback() { return feedback_; }

private:
    // What the staging reads of the game: whether a level is there, the next one's water, the HUD.
    content::ui::StageCues cues(platform::Engine& engine, const std::vector<platform::ui::CanvasItem>& items);
    void drawFading(float time, platform::RenderFrame& frame) const;

    platform::ui::CanvasDrawList drawList_;
    std::vector<platform::ui::CanvasItem> items_;  // this frame's, in memory kept between frames
    content::ui::LevelStaging staging_;
    content::ui::PanelTransitions transitions_;
    content::ui::UiFeedback feedback_;
    std::vector<platform::Ref<platform::ui::Text>> hudTexts_;
    std::vector<platform::Ref<platform::ui::Slider>> hudBars_;
    bool coversScreen_ = false;
    bool saving_ = true;
};

}  // namespace app
