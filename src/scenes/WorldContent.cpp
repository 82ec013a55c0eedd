#include "scenes/WorldContent.h"

namespace scenes {

void buildWorld(platform::Scene&) {}

}  // namespace scenes
