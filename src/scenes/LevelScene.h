// The level scene "episode_1_2": the fish, power-ups and enemies holders (level play), and the
// floor tiles, sea bed and scatterer (world).
#pragma once

#include "platform/scene/Scene.h"

namespace scenes {

void buildLevelScene(platform::Scene& scene);

}  // namespace scenes
