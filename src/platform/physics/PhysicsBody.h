// The Bullet side of one collider (private to the physics folder).
#pragma once

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>

#include "platform/core/Vector3.h"
#include "platform/physics/CollisionMemory.h"

namespace platform {

class Collider;
class GameObject;

struct PhysicsBody {
    // Bodies come and go by the strip at every world shift: their memory is kept and reused.
    static void* operator new(std::size_t size) { return collision_memory::take(size); }
    static void operator delete(void* block) { collision_memory::give(block); }

    std::uint64_t id = 0;
    Collider* collider = nullptr;
    GameObject* owner = nullptr;  // the collider's object, for the checks run on every body each tick
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // none until the body first follows its object
    Vector3 shapeScale{0, 0, 0};                // the object scale the shape was last sized for (or added with)
    int reservedUid = 0;                        // the broadphase id taken when the collider was added
    bool uidPending = false;                    // in the world, its broadphase id still to be taken
    std::uint64_t followedVersion = 0;          // the object's transform version the body last followed
    bool turns = false;  // a box seen turning about its upright axis: bounded by the cylinder it sweeps
    // The collision object's transform lags its object's: set before the collision library reads
    // it (a pair's test, a ray).
    bool placementDue = false;
    bool enteredNow = false;  // entered at the end of a world shift's frame, before the rest settle

    // What the object's rotation and scale (and the collider's centre) last made of the body,
    // kept while they stay the same to the bit: most bodies move without turning.
    struct Turn {
        bool known = false;
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{0, 0, 0};
        Vector3 center{0, 0, 0};
        btMatrix3x3 basis;
        Vector3 turnedCenter{0, 0, 0};  // the centre scaled and turned, from the object's origin
        bool extentKnown = false;
        bool extentSwept = false;  // the extent is the swept cylinder's
        btVector3 extent;          // half the bounds, about the body's origin
    } turn;

    // A body that only spins in place about its upright axis: its bounds stay as they are while
    // its object keeps the place, scale and parent below, and turns only about its own upright
    // axis under a parent turned only about that axis too. Taken at its last full follow.
    struct Rest {
        bool spinsInPlace = false;
        const GameObject* parent = nullptr;
        std::uint64_t parentSerial = 0;
        std::uint64_t parentVersion = 0;
        Vector3 localPosition{0, 0, 0};
        Vector3 localScale{0, 0, 0};
        Vector3 center{0, 0, 0};  // the collider's
        Vector3 offset{0, 0, 0};  // the broadphase's frame then
    } rest;
};

}  // namespace platform
