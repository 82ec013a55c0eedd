/*
 * Keeps two short lists of running effects and turns them into mesh draws for each frame. Starting
 * an effect only records its start time and fixed values; the append step drops what has run out,
 * then works out each position and fade from age alone. Nothing is stepped between frames, so the
 * frame rate does not change the paths. All times must come from the same clock.
 */
#include "platform/render/BurstEffects.h"

#include <algorithm>
#include <cmath>

#include "platform/render/EffectMeshes.h"

namespace platform {
namespace {

constexpr std::size_t kMostBursts = 8;
// Room for four full scatters, 20 pieces.
constexpr std::size_t kMostPieces = 4 * BurstEffects::kPieces;
constexpr float kTurn = 6.2831853f;

// Fast at first, slowing to a stop: 0.5 gives 0.75.
float easeOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

}  // namespace

BurstEffects::BurstEffects() : glow_(EffectMeshes::glow()) {}

void BurstEffects::burst(const Vector3& at, const Vector3& colour, float now) {
    // New entries go on the end, so the front one is the oldest and makes way.
    if (bursts_.size() >= kMostBursts) bursts_.erase(bursts_.begin());
    bursts_.push_back({at, colour, now});
}

void BurstEffects::scatter(const MeshDraw& drawn, float now) {
    for (int i = 0; i < kPieces; ++i) {
        if (pieces_.size() >= kMostPieces) pieces_.erase(pieces_.begin());
        // Out and a little up, each on its own heading, some turning one way, some the other.
        const float heading = kTurn * (static_cast<float>(i) + 0.3f) / kPieces;
        const Vector3 velocity(std::sin(heading) * 7.0f, 1.5f + 0.6f * static_cast<float>(i % 3),
                               std::cos(heading) * 7.0f);
        pieces_.push_back({drawn, velocity, (i % 2 ? 1.0f : -1.0f) * (2.0f + static_cast<float>(i)), now});
    }
}

void BurstEffects::appendBurst(const Burst& burst, float age, RenderFrame& frame) const {
    const float t = age / kBurstSeconds;
    const float fade = 1.0f - t;
    // A flash at the centre, then a ring of sparks that flies out and fades.
    MeshDraw flash;
    flash.mesh = glow_;
    flash.model = glm::translate(Matrix4(1.0f), burst.at);
    // Squared, so the flash dims sooner than the sparks: halfway through its alpha is 0.225,
    // theirs 0.5.
    flash.tint = Color4(burst.colour, 0.9f * fade * fade);
    flash.additive = true;
    flash.effect = DrawEffect::Halo;
    flash.motion = {0.8f + 1.6f * easeOut(t), 0.0f};
    frame.meshes.push_back(flash);
    const float reach = 2.6f * easeOut(t);
    for (int i = 0; i < kSparks; ++i) {
        const float a = kTurn * static_cast<float>(i) / kSparks;
        // Three waves around the ring: neighbouring sparks start at 0, 0.6, 0 and -0.6, and all
        // rise together with time.
        const float lift = 0.6f * std::sin(a * 3.0f) + 1.2f * t;
        MeshDraw spark = flash;
        spark.model = glm::translate(Matrix4(1.0f), burst.at + Vector3(std::sin(a) * reach, lift, std::cos(a) * reach));
        spark.tint = Color4(glm::mix(burst.colour, Vector3(1.0f), 0.35f), fade);
        spark.motion = {0.28f * (1.0f - 0.5f * t), 0.0f};
        frame.meshes.push_back(spark);
    }
}

void BurstEffects::append(RenderFrame& frame, float now) {
    // What stays has an age from zero to just under its lifetime, which keeps the fades below
    // within 0 to 1. A start later than now means the clock went back, and the effect is dropped.
    std::erase_if(bursts_, [now](const Burst& b) { return now - b.start >= kBurstSeconds || now < b.start; });
    std::erase_if(pieces_, [now](const Piece& p) { return now - p.start >= kScatterSeconds || now < p.start; });
    for (const Burst& burst : bursts_) appendBurst(burst, now - burst.start, frame);
    for (const Piece& piece : pieces_) {
        const float age = now - piece.start, t = age / kScatterSeconds;
        MeshDraw draw = piece.drawn;
        const Vector3 from(draw.model[3]);
        Matrix4 model = glm::translate(Matrix4(1.0f), from + piece.velocity * age);
        model = glm::rotate(model, piece.turn * age, Vector3(0, 1, 0));
        model = glm::scale(model, Vector3(1.0f - 0.5f * t));
        // The mat3 keeps the object's rotation and scale but drops its position, already in the
        // translation above; otherwise it would count twice.
        draw.model = model * Matrix4(Matrix4(glm::mat3(piece.drawn.model)));
        // Multiplied, so a mesh that was already see-through starts from its own alpha.
        draw.tint.a *= (1.0f - t) * (1.0f - t);
        draw.motion.x += age * 3.0f;  // the tails beat fast as they flee
        frame.meshes.push_back(draw);
    }
}

}  // namespace platform
