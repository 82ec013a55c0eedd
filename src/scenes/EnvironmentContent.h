// The five environment sets (decoration, enemy and pearl templates, skyboxes) and the
// LevelEnvironment component that picks one per level. They live in the front-end scene.
#pragma once

#include "LevelEnvironment.h"
#include "platform/scene/Scene.h"

namespace scenes {

LevelEnvironment& buildLevelEnvironment(platform::Scene& scene, platform::GameObject& canvas);

}  // namespace scenes
