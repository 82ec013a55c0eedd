/*
 * Registers both scenes with their builders, in the order that gives the build indices.
 */
#include "scenes/Scenes.h"

#include "scenes/FrontEndScene.h"
#include "scenes/LevelScene.h"

namespace scenes {

void registerScenes(platform::SceneManager& manager) {
    manager.addScene(kFrontEndScene, buildFrontEndScene);
    manager.addScene(kLevelScene, buildLevelScene);
}

}  // namespace scenes
