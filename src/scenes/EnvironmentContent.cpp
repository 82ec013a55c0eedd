#include "scenes/EnvironmentContent.h"

namespace scenes {

LevelEnvironment& buildLevelEnvironment(platform::Scene& scene, platform::GameObject& canvas) {
    return scene.createObject("LevelEnvironment", &canvas).addComponent<LevelEnvironment>();
}

}  // namespace scenes
