// Short-lived flourishes the view adds when told something happened: sparks bursting from a point
// (a pickup) and the copies of an object flying apart as it goes (a school that touched the fish).
// They live on the render side only, from their own fixed patterns: never the game's random
// generator, never the game's objects (the copies keep what they need to be drawn).
#pragma once

#include <vector>

#include "platform/render/RenderFrame.h"

namespace platform {

class BurstEffects {
public:
    BurstEffects();

    // Sparks of colour flying out of `at` and fading, starting at `now` (seconds).
    void burst(const Vector3& at, const Vector3& colour, float now);
    // Copies of one drawn mesh that fly apart from where it was, turning and fading.
    void scatter(const MeshDraw& drawn, float now);
    // Appends the running flourishes to the frame, and forgets the ones that are over.
    void append(RenderFrame& frame, float now);
    bool empty() const { return bursts_.empty() && pieces_.empty(); }

    static constexpr float kBurstSeconds = 0.5f;
    static constexpr float kScatterSeconds = 0.6f;
    static constexpr int kSparks = 12;
    static constexpr int kPieces = 5;

private:
    struct Burst {
        Vector3 at, colour;
        float start;
    };
    struct Piece {
        MeshDraw drawn;
        Vector3 velocity;
        float turn;  // radians a second about y
        float start;
    };
    void appendBurst(const Burst& burst, float age, RenderFrame& frame) const;

    MeshHandle glow_;
    std::vector<Burst> bursts_;
    std::vector<Piece> pieces_;
};

}  // namespace platform
