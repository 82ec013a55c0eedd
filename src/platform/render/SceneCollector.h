// Walks the live scenes and fills the 3D part of a render frame: the camera, fog and sky from the
// render settings, and one mesh draw per enabled renderer on an active object. With the effects
// on it also keeps the cosmetic motion that materials ask for (a swimming tempo per object,
// banking, shadows, glows, bubbles, drifting specks); that state lives here, on the render side,
// reads the scene and never writes to it, so it cannot change a game.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

#include "platform/render/BurstEffects.h"
#include "platform/render/Material.h"
#include "platform/render/RenderFrame.h"

namespace platform {

class SceneHost;
class GameObject;

class SceneCollector {
public:
    explicit SceneCollector(bool effects = true);

    // Off when the environment has PEARLSEA_EFFECTS=off (to compare runs with and without them).
    static bool effectsFromEnvironment();

    // Clears frame's mesh list and fills it; the UI list is left alone.
    void collect(SceneHost& host, RenderFrame& frame);
    bool effects() const { return effects_; }

    // What the view is told to show, at game time `now` (nothing with the effects off): the camera
    // shaking for a moment, sparks bursting from a point, an object's copies flying apart as it goes.
    void shake(float seconds);
    void burst(const Vector3& at, const Vector3& colour, float now);
    void scatter(const GameObject& object, float now);

private:
    struct SwimState {
        Vector3 lastPosition{0.0f};
        float lastYaw = 0.0f;
        float speed = 0.0f;  // smoothed, units a second
        float phase = 0.0f;  // turns
        float bank = 0.0f;   // degrees
        std::uint64_t seen = 0;
        bool fresh = true;
        std::array<Vector3, 8> wake{};  // the last places, newest at wakeNext - 1
        std::size_t wakeNext = 0;
        std::size_t wakeCount = 0;
    };

    void addDraw(const GameObject& object, const MeshHandle& mesh, const MaterialHandle& material, RenderFrame& frame);
    SwimState& swimStateOf(const GameObject& object, const Vector3& position, const Vector3& forward);
    void addWaterEffects(RenderFrame& frame);
    void addHighlight(const Highlight& highlight, const SwimState* state, const Vector3& position, MeshDraw& draw,
                      RenderFrame& frame);
    void addGhost(float amount, const Vector3& position, MeshDraw& draw, RenderFrame& frame);
    void forgetGone();

    bool effects_;
    float dt_ = 0.0f;
    float lastTime_ = -1.0f;
    std::uint64_t collects_ = 0;
    bool haveAnchor_ = false;
    float shake_ = 0.0f;        // seconds of shaking left
    float shakeLength_ = 0.3f;  // of the last shake begun
    void shakeCamera(RenderFrame& frame, float now);
    BurstEffects bursts_;
    std::unordered_map<const GameObject*, SwimState> swimStates_;
    MeshHandle snow_, bubbles_, glow_, shadow_;
    int snowCount_ = 0;
    int vents_ = 0;
};

}  // namespace platform
