// The collision world behind the colliders, on Bullet's collision world (no dynamics: the game
// moves objects itself). Every physics tick the bodies follow their objects, overlaps are found,
// and trigger pairs are reported as enter (new this tick) or stay (already overlapping).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Vector3.h"

namespace platform {

class Collider;
class SceneHost;

struct RaycastHit {
    Vector3 point{0, 0, 0};
    float distance = 0;
    Collider* collider = nullptr;
    std::string objectName;
    std::string objectTag;
};

class PhysicsWorld {
public:
    // Contact pairs the collision world has room for before it takes more from the heap.
    static constexpr int kPooledPairs = 256;

    explicit PhysicsWorld(SceneHost& host);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void add(Collider& collider);
    void remove(Collider& collider);
    std::size_t bodyCount() const;

    // One physics tick: follow the objects, find overlaps, dispatch trigger callbacks.
    void step();
    // The bodies added since the last step or ray enter the collision world where their objects
    // are now (the engine calls it at the end of each frame, when copies made in the frame have
    // been placed and sized), so that the frame after a world shift does not pay for them.
    void enterAdded();
    // Most of the world was moved at once by `by` (a world shift). The collision world keeps the
    // moved bodies' boxes where they were, in a frame of its own that moves the other way, so that
    // only what stayed behind moves in it; the bodies made in this frame take their places and
    // their pairs at its end, so that the frame after costs what any other does.
    void worldMoved(const Vector3& by);
    // A sphere meets a box by a direct test (the default), or by the collision library's general
    // algorithm, to compare the two. Set before any such pair is made.
    void setDirectSphereBox(bool direct);
    // The first collider hit along the ray (triggers included); maxDistance <= 0 means unlimited.
    std::optional<RaycastHit> raycast(const Vector3& origin, const Vector3& direction, float maxDistance = 0,
                                      bool hitTriggers = true);

private:
    struct World;
    static std::unique_ptr<World> makeWorld();
    std::unique_ptr<World> world_;
    SceneHost& host_;
};

}  // namespace platform
