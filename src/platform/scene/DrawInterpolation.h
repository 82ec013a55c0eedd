// Where objects are drawn between physics ticks. The game moves things at a fixed step while
// frames come at the display's rate, so a frame can fall between two ticks (at 60 frames a second
// one in six has none). For the objects that moved in the last tick this keeps their world matrix
// from before it; drawing then blends towards the present one by the part of a step left over.
// It is for drawing only: the transforms the game reads are never touched.
//
// The engine marks the ticks; objects report their first change in a tick; the scene collector
// asks for drawn matrices. An object that did not move in the last tick costs nothing. Moves made
// after the ticks (frame ticks: a world shift, a turn to look at something) are kept on top of the
// blend; a jump within a tick, an object made in it and one switched on are drawn where they are.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Vector3.h"

namespace platform {

class GameObject;

class DrawInterpolation {
public:
    // Moves of more than this in one tick are teleports (the world shifting back), not motion.
    static constexpr float kJump = 3.0f;

    // ---- the engine's side
    // A physics tick starts; objects made from now on carry serials above lastSerial.
    void beginTick(std::uint64_t lastSerial);
    void endTick() { ticking_ = false; }
    // After a frame's ticks (none, some): the movers' new places, and the part of a step left.
    void endTicks(bool ticked, float leftover);

    // ---- the objects' side
    bool ticking() const { return ticking_; }
    // Before object (and so all below it) first changes in a tick: where it was.
    void beforeMove(GameObject& object);
    // Switched on: no blend from where it was when it went out of sight.
    void activated(const GameObject& object);

    // ---- the drawing side
    // The matrix to draw object with, when it differs from its own; false: draw it as it is.
    bool drawn(const GameObject& object, Matrix4& out) const;
    Matrix4 drawnMatrix(const GameObject& object) const;
    float leftover() const { return leftover_; }

private:
    struct Mover {
        std::weak_ptr<GameObject> object;
        Matrix4 before{1.0f};
        Matrix4 after{1.0f};
        std::uint64_t version = 0;  // of the object's transform at the end of the ticks
        bool settled = false;       // after and version are set
        bool snap = false;
    };

    void note(GameObject& object);
    const Mover* moverOf(const GameObject& object) const;
    bool blended(const Mover& mover, const GameObject& object, Matrix4& out) const;
    Matrix4 blend(const Matrix4& before, const Matrix4& after) const;

    std::vector<Mover> movers_;  // kept, not shrunk: a steady frame allocates nothing
    std::size_t moverCount_ = 0;
    std::uint64_t tick_ = 0;  // the last tick begun, counted from 1
    std::uint64_t lastSerial_ = 0;
    float leftover_ = 0.0f;
    bool ticking_ = false;
};

}  // namespace platform
