// The result's banner: a flat ribbon with its ends folded behind it and the words across it, which
// no one takes for a button (a button is a raised, rounded face). A win pops it in with a golden
// glow and a burst of sparkles; a loss lets it sink in quietly, muted, with nothing around it.
// The sparkles are placed from a fixed seed: nothing here draws from the game's generator.
#pragma once

#include <vector>

#include "platform/render/RenderFrame.h"
#include "platform/ui/CanvasLayout.h"

namespace content::ui {

class ResultBanner {
public:
    // rect: where the result panel puts its picture; alpha: how far it has faded in; since: seconds
    // since it first showed.
    static void draw(const platform::ui::PixelRect& rect, bool won, float alpha, float since,
                     std::vector<platform::UiItem>& out);

    static constexpr float kPop = 0.35f;   // the win's banner overshoots and settles
    static constexpr float kBurst = 1.1f;  // the sparkles' flight
    static constexpr float kSink = 0.6f;   // the loss's banner settling from above
};

}  // namespace content::ui
