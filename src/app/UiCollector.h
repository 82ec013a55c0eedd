// Turns the active UI canvases into the UI layer of a render frame.
#pragma once

#include "platform/render/RenderBackend.h"
#include "platform/engine/Engine.h"

namespace app {

void collectUi(platform::Engine& engine, const platform::RenderBackend& renderer, platform::RenderFrame& frame);

}  // namespace app
