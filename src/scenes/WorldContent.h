// World content of the level scene: the six floor tiles "Plane" to "Plane6", the sea bed
// "ground2", "BONUS", the light shafts "sw_s", the parent of the scattered copies, and the
// GameSpace3 on the fish.
#pragma once

#include "platform/scene/Scene.h"

namespace scenes {

void buildWorld(platform::Scene& scene);

}  // namespace scenes
