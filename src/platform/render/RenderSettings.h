// Scene-wide look: fog colour and range (linear), the skybox, ambient light.
#pragma once

#include "platform/core/Vector3.h"
#include "platform/render/Skybox.h"

namespace platform {

struct RenderSettings {
    bool fog = true;
    Vector3 fogColor{0.2f, 0.45f, 0.6f};
    float fogStart = 20.0f;
    float fogEnd = 140.0f;
    SkyboxHandle skybox;
    Vector3 ambient{0.35f, 0.4f, 0.45f};
};

}  // namespace platform
