// Per-level look and content: fog, skybox, the environment set and its templates.
#pragma once

#include "platform/scene/Component.h"

class LevelEnvironment : public platform::ComponentOf<LevelEnvironment> {
public:
    void Init();
};
