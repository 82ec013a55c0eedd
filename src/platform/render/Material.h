// A material: the tint a renderer multiplies its mesh's vertex colours by. Shared between
// renderers, as content hands it out.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Vector3.h"

namespace platform {

struct Material {
    std::string name;
    Vector3 color{1, 1, 1};
    float alpha = 1.0f;
    float emission = 0.0f;  // 0 lit normally, 1 glows at full colour
};

using MaterialHandle = std::shared_ptr<const Material>;

}  // namespace platform
