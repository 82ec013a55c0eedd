#include "CameraFollow.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"

using platform::Vector3;

float CameraFollow::LerpAngle(float from, float to, float t) {
    float delta = std::fmod(to - from, 360.0f);
    if (delta < 0) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    return from + delta * std::clamp(t, 0.0f, 1.0f);
}

void CameraFollow::lateUpdate() {
    platform::GameObject& followed = *target;
    platform::GameObject& camera = gameObject();
    const float dt = engine().clock().deltaTime();

    const float wantedHeading = followed.eulerAngles().y;
    const float wantedHeight = followed.position().y + height;
    const float heading = LerpAngle(camera.eulerAngles().y, wantedHeading, rotationDamping * dt);
    const float currentHeight = camera.position().y;
    const float newHeight = currentHeight + (wantedHeight - currentHeight) * std::clamp(heightDamping * dt, 0.0f, 1.0f);

    const Vector3 behind = platform::quaternionFromEuler({0, heading, 0}) * Vector3(0, 0, 1) * distance;
    Vector3 position = followed.position() - behind;
    position.y = newHeight;
    camera.setPosition(position);
    camera.lookAt(followed.position());
    camera.setDrawnWith(&followed);  // drawn beside the fish as it is drawn between physics ticks
}
