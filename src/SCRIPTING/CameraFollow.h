// The level camera: follows the fish from behind and above after every frame tick, its heading
// and height damped towards the fish's (each damping times the frame time), then looks at a point
// ahead of it. On its first late tick it starts at that resting place instead of swinging in.
//
// It also carries a second, undrawn eye (the sight) that follows the fish the way the camera did
// before its framing was raised: the autoplayer looks through it, so that what it "sees", and
// with it every autoplayed run, does not depend on how the level is framed on screen.
#pragma once

#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

class CameraFollow : public platform::ComponentOf<CameraFollow> {
public:
    struct Pose {
        platform::Vector3 position{0, 0, 0};
        platform::Quaternion rotation{1, 0, 0, 0};
        platform::Vector3 forward() const { return rotation * platform::Vector3(0, 0, 1); }
        platform::Vector3 up() const { return rotation * platform::Vector3(0, 1, 0); }
        platform::Vector3 right() const { return rotation * platform::Vector3(1, 0, 0); }
    };

    platform::Ref<platform::GameObject> target;  // what is followed (the fish)
    float distance = 10.0f;                      // behind the target, in the x-z plane
    float height = 5.0f;                         // above the target
    float lookAhead = 0.0f;                      // looks at the point this far ahead of the target, along its heading
    float heightDamping = 2.0f;                  // per second
    float rotationDamping = 3.0f;                // per second

    float sightDistance = 10.0f;  // the sight's own place; it always looks at the target itself
    float sightHeight = 5.0f;
    float sightFieldOfView = 60.0f;  // vertical, degrees

    // Puts the sight at its starting place: behind the target's position on the z axis, looking at it.
    void placeSight();
    const Pose& sight() const { return sight_; }

    void lateUpdate() override;

    // The shorter way from one heading to another, a fraction t (0..1) of it.
    static float LerpAngle(float from, float to, float t);

private:
    struct Rig {
        float distance, height, lookAhead;
    };
    // One step of following: heading and height moved the given shares (0..1) of the way.
    Pose follow(const Pose& from, const Rig& rig, float headingShare, float heightShare) const;

    Pose sight_;
    bool settled_ = false;  // the camera has had its first late tick
};
