#include "scenes/FrontEndScene.h"

#include "Refactoring/UI_Canvas.h"
#include "scenes/EnvironmentContent.h"
#include "scenes/HudContent.h"
#include "scenes/ServicesContent.h"

namespace scenes {

void buildFrontEndScene(platform::Scene& scene) {
    buildServices(scene);
    platform::GameObject& canvas = scene.createObject("Canvas");
    auto& controller = canvas.addComponent<UI_Canvas>();
    platform::GameObject& hudPanel = scene.createObject("gameInterface", &canvas);
    controller.Interface = buildHud(scene, hudPanel).self<Interface>();
    controller.levelEnvironment = buildLevelEnvironment(scene, canvas).self<LevelEnvironment>();
}

}  // namespace scenes
