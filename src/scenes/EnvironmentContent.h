// The five environment sets and the LevelEnvironment component that picks one per level. The
// component sits under the front-end canvas; the sets' templates (an environment object holding
// the decoration templates, an enemy-school template and a pearl template per set, and the pearls'
// pickup effects) are prefabs of the engine, made once, so they never tick and are never found by
// tag until LevelEnvironment copies one set into the level scene.
#pragma once

#include "LevelEnvironment.h"
#include "platform/scene/Scene.h"

namespace scenes {

LevelEnvironment& buildLevelEnvironment(platform::Scene& scene, platform::GameObject& canvas);

}  // namespace scenes
