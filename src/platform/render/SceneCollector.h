// Walks the live scenes and fills the 3D part of a render frame: the camera, fog and sky from the
// render settings, and one mesh draw per enabled renderer on an active object.
#pragma once

#include "platform/render/RenderFrame.h"

namespace platform {

class SceneHost;

class SceneCollector {
public:
    // Clears frame's mesh list and fills it; the UI list is left alone.
    static void collect(SceneHost& engine, RenderFrame& frame);
};

}  // namespace platform
