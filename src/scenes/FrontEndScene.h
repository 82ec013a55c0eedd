// The front-end scene: the canvas with every panel (menus, lists, preloader, result, HUD), the
// sound objects, the music, the ads manager and the analytics facade.
#pragma once

#include "platform/scene/Scene.h"

namespace scenes {

void buildFrontEndScene(platform::Scene& scene);

}  // namespace scenes
