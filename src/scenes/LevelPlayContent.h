// Level-play content of the level scene: the fish "Player" (tag "Player", its model as first
// child, a trigger volume, the Movement component), the power-ups "heart", "clock", "mask", "star"
// and "star2", the sound objects "bonussnd" and "tum", the holders of Bonus and Enemy, and the
// camera that follows the fish.
#pragma once

#include "platform/scene/Scene.h"

namespace scenes {

void buildLevelPlay(platform::Scene& scene);

}  // namespace scenes
