// The in-level HUD on the canvas: timer and pearl labels, slider, five health icons, the pause
// toggle, the resume and finish buttons shown while paused, the damage sound. Returns the HUD
// component, which sits on the panel itself so that it ticks only while the panel is shown.
#pragma once

#include "Interface.h"
#include "platform/scene/Scene.h"

namespace scenes {

Interface& buildHud(platform::Scene& scene, platform::GameObject& gameInterfacePanel);

}  // namespace scenes
