#include "scenes/LevelPlayContent.h"

namespace scenes {

void buildLevelPlay(platform::Scene& scene) {
    platform::GameObject& player = scene.createObject("Player");
    player.setTag("Player");
}

}  // namespace scenes
