// What a player sees of a level, for the autoplayer: the fish, and the pearls, enemy schools and
// power-ups that lie inside the camera's frustum and nearer than the fog's end. A following camera
// is looked through by its sight (see CameraFollow), which keeps the framing the autoplayer was
// tuned with whatever the drawn camera does. Nothing behind the
// camera, outside the screen or lost in the fog is in it, and a taken pickup (hidden) is not
// either. It only reads positions; it changes nothing.
#pragma once

#include <vector>

#include "app/view/NameCache.h"
#include "platform/core/Vector3.h"

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace app {

struct Sighting {
    enum class Kind { Pearl, Enemy, Heart, Clock, Mask, Star };
    Kind kind = Kind::Pearl;
    platform::Vector3 position{0, 0, 0};
    float distance = 0;  // from the fish, over the floor
    float bearing = 0;   // degrees off the fish's heading, positive to its right
};

class PlayerView {
public:
    // Looks at the level as the camera shows it now. False when no level is on screen.
    bool look(platform::Engine& engine);

    const std::vector<Sighting>& sightings() const { return sightings_; }
    // Forgets what lies farther than distance from the fish: a player who notices less.
    void keepWithin(float distance);
    platform::Vector3 fishPosition() const { return fishPosition_; }
    platform::Vector3 fishForward() const { return fishForward_; }

    // An eye to look through: the camera's sight, or its view as the renderer draws it.
    struct Eye {
        platform::Vector3 position{0, 0, 0};
        platform::Vector3 forward{0, 0, 1};
        platform::Vector3 up{0, 1, 0};
        platform::Vector3 right{1, 0, 0};
        float verticalFov = 60;  // degrees
        float aspect = 16.0f / 9.0f;
        float nearPlane = 0.3f;
        float sightRange = 140;  // the fog's end, or the far plane without fog
    };
    // Whether a thing of this radius at point shows on screen from eye.
    static bool visible(const Eye& eye, const platform::Vector3& point, float radius);
    // The same, with the tangent of half the eye's field of view worked out once for many points.
    static bool visible(const Eye& eye, float halfFovTan, const platform::Vector3& point, float radius);

private:
    void see(const Eye& eye, const platform::GameObject& object, Sighting::Kind kind);

    std::vector<Sighting> sightings_;
    platform::Vector3 fishPosition_{0, 0, 0};
    platform::Vector3 fishForward_{0, 0, 1};
    platform::Vector3 fishRight_{1, 0, 0};
    float halfFovTan_ = 0;
    NameCache names_;
};

}  // namespace app
