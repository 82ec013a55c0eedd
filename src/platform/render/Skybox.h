// A sky as a vertical gradient of three colours (rgb 0..1), drawn behind everything.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Vector3.h"

namespace platform {

struct Skybox {
    std::string name;
    Vector3 top{0.1f, 0.3f, 0.5f};
    Vector3 horizon{0.2f, 0.5f, 0.7f};
    Vector3 bottom{0.05f, 0.15f, 0.25f};
};

using SkyboxHandle = std::shared_ptr<const Skybox>;

}  // namespace platform
