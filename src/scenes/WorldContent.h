// World content of the level scene: the six floor tiles, the sea bed "ground2", "BONUS", "sw_s"
// and the scatterer.
#pragma once

#include "platform/scene/Scene.h"

namespace scenes {

void buildWorld(platform::Scene& scene);

}  // namespace scenes
