// Level-play content of the level scene: the fish "Player" with its model and trigger, the
// power-ups, the sound objects, the Bonus and Enemy holders, the camera.
#pragma once

#include "platform/scene/Scene.h"

namespace scenes {

void buildLevelPlay(platform::Scene& scene);

}  // namespace scenes
