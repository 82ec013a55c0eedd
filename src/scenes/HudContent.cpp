#include "scenes/HudContent.h"

namespace scenes {

Interface& buildHud(platform::Scene&, platform::GameObject& gameInterfacePanel) {
    return gameInterfacePanel.addComponent<Interface>();
}

}  // namespace scenes
