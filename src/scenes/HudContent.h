// The in-level HUD on the canvas: timer and pearl labels, slider, health icons, pause and finish
// buttons, the damage sound. Returns the HUD component.
#pragma once

#include "Interface.h"
#include "platform/scene/Scene.h"

namespace scenes {

Interface& buildHud(platform::Scene& scene, platform::GameObject& gameInterfacePanel);

}  // namespace scenes
