// The camera the scene is drawn from: its object's position and forward direction.
#pragma once

#include "platform/scene/Component.h"

namespace platform {

class Camera : public ComponentOf<Camera> {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearPlane = 0.3f;
    float farPlane = 400.0f;
};

}  // namespace platform
