// The few small pictures the UI looks stretch over rectangles, made once at start-up: white, so
// that an item's colour tints them, with the shape in the alpha.
#pragma once

#include "platform/render/RenderFrame.h"

namespace content::ui {

class UiTextures {
public:
    // Clear in the middle, growing opaque towards the four edges: the hit flash and the menu's
    // darkened corners.
    static const platform::ImageHandle& edgeGlow();
    // A round soft spot, opaque in the centre and fading to nothing at the rim: halos.
    static const platform::ImageHandle& softSpot();
    // Opaque at the top fading to clear at the bottom: the shine on buttons and pearls.
    static const platform::ImageHandle& topShine();
};

}  // namespace content::ui
