/*
 * Builds level play before the world, which looks up the fish by name.
 */
#include "scenes/LevelScene.h"

#include "scenes/LevelPlayContent.h"
#include "scenes/WorldContent.h"

namespace scenes {

void buildLevelScene(platform::Scene& scene) {
    buildLevelPlay(scene);
    buildWorld(scene);
}

}  // namespace scenes
