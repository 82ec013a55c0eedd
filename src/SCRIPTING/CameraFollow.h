// The level camera: follows the fish from behind and above after every frame tick, its heading
// and height damped towards the fish's (each damping times the frame time), then looks at it.
#pragma once

#include "platform/scene/Component.h"

class CameraFollow : public platform::ComponentOf<CameraFollow> {
public:
    platform::Ref<platform::GameObject> target;  // what is followed (the fish)
    float distance = 10.0f;       // behind the target, in the x-z plane
    float height = 5.0f;          // above the target
    float heightDamping = 2.0f;   // per second
    float rotationDamping = 3.0f; // per second

    void lateUpdate() override;

    // The shorter way from one heading to another, a fraction t (0..1) of it.
    static float LerpAngle(float from, float to, float t);
};
