// The ads manager and the analytics facade objects of the front-end scene (each with its provider).
#pragma once

#include "platform/scene/Scene.h"

namespace scenes {

void buildServices(platform::Scene& scene);

}  // namespace scenes
