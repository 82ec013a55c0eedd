// The small pictures the UI looks stretch over the whole screen, made once at start-up: white, so
// that an item's colour tints them, with the shape in the alpha.
#pragma once

#include "platform/render/RenderFrame.h"

namespace content::ui {

class UiTextures {
public:
    // Clear in the middle, growing opaque towards the four edges: the hit flash and the menu's
    // darkened corners.
    static const platform::ImageHandle& edgeGlow();
};

}  // namespace content::ui
