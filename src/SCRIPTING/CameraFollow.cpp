#include "CameraFollow.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"

using platform::Vector3;

float CameraFollow::LerpAngle(float from, float to, float t) {
    // From 350 to 10 the difference is -340, which becomes +20, so the turn crosses north. The
    // result may pass 360 (here 370 at t = 1).
    float delta = std::fmod(to - from, 360.0f);
    if (delta < 0) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    return from + delta * std::clamp(t, 0.0f, 1.0f);
}

void CameraFollow::placeSight() {
    const Vector3 at = target->position();
    sight_.position = at + Vector3(0, sightHeight, -sightDistance);
    sight_.rotation = glm::normalize(platform::lookRotation(at - sight_.position));
}

// The same steps, in the same order, as a scene object's transform takes them, so that the sight
// moves exactly as the camera object did.
CameraFollow::Pose CameraFollow::follow(const Pose& from, const Rig& rig, float headingShare, float heightShare) const {
    const platform::GameObject& followed = *target;
    const float wantedHeading = followed.eulerAngles().y;
    const float wantedHeight = followed.position().y + rig.height;
    const float heading = LerpAngle(platform::eulerFromQuaternion(from.rotation).y, wantedHeading, headingShare);
    const float currentHeight = from.position.y;
    const float newHeight = currentHeight + (wantedHeight - currentHeight) * std::clamp(heightShare, 0.0f, 1.0f);

    const Vector3 along = platform::quaternionFromEuler({0, heading, 0}) * Vector3(0, 0, 1);
    Pose to = from;
    to.position = followed.position() - along * rig.distance;
    to.position.y = newHeight;
    const Vector3 direction = followed.position() + along * rig.lookAhead - to.position;
    if (glm::length(direction) >= 1e-6f) to.rotation = glm::normalize(platform::lookRotation(direction));
    return to;
}

void CameraFollow::lateUpdate() {
    platform::GameObject& camera = gameObject();
    const float dt = platform::engine().clock().deltaTime();
    sight_ = follow(sight_, {sightDistance, sightHeight, 0.0f}, rotationDamping * dt, heightDamping * dt);
    // The level's first frame already shows the fish from behind, at the height it keeps.
    const float rotationShare = settled_ ? rotationDamping * dt : 1.0f;
    const float heightShare = settled_ ? heightDamping * dt : 1.0f;
    settled_ = true;
    const Pose drawn =
        follow({camera.position(), camera.rotation()}, {distance, height, lookAhead}, rotationShare, heightShare);
    camera.setPosition(drawn.position);
    camera.setRotation(drawn.rotation);
    camera.setDrawnWith(&*target);  // drawn beside the fish as it is drawn between physics ticks
}
