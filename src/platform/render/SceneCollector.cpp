#include "platform/render/SceneCollector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Camera.h"
#include "platform/render/EffectMeshes.h"
#include "platform/render/Renderer.h"
#include "platform/core/GameClock.h"
#include "platform/core/Input.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneHost.h"

namespace platform {
namespace {

constexpr int kMostVents = 10;
constexpr float kShadowHeight = 0.27f;  // just over the sand's bumps

void collectCamera(const GameObject& object, const Camera& camera, RenderFrame& frame) {
    frame.camera.view.reset();
    Matrix4 drawn;
    if (object.host().drawInterpolation().drawn(object, drawn)) {
        frame.camera.eye = Vector3(drawn[3]);
        frame.camera.target = frame.camera.eye + glm::normalize(Vector3(drawn[2]));
        frame.camera.up = glm::normalize(Vector3(drawn[1]));
    } else {
        frame.camera.eye = object.position();
        frame.camera.target = frame.camera.eye + object.forward();
        frame.camera.up = object.up();
    }
    frame.camera.fieldOfView = camera.fieldOfView;
    frame.camera.nearPlane = camera.nearPlane;
    frame.camera.farPlane = camera.farPlane;
}

// A steady 0..1 per object, so that neighbours do not move in step.
float phaseOf(const GameObject& object) {
    auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&object));
    bits = (bits ^ (bits >> 29)) * 0xBF58476D1CE4E5B9ull;
    return static_cast<float>((bits >> 40) & 0xFFFF) / 65536.0f;
}

float wrapDegrees(float angle) {
    while (angle > 180.0f) angle -= 360.0f;
    while (angle < -180.0f) angle += 360.0f;
    return angle;
}

}  // namespace

SceneCollector::SceneCollector(bool effects) : effects_(effects) {
    glow_ = EffectMeshes::glow();
    shadow_ = EffectMeshes::shadow();
    bubbles_ = EffectMeshes::bubbles(28, 5);
}

bool SceneCollector::effectsFromEnvironment() {
    const char* value = std::getenv("PEARLSEA_EFFECTS");
    return !(value && std::strcmp(value, "off") == 0);
}

void SceneCollector::collect(SceneHost& engine, RenderFrame& frame) {
    frame.meshes.clear();
    ++collects_;
    const float now = engine.clock().time();
    dt_ = lastTime_ < 0.0f ? 0.0f : std::clamp(now - lastTime_, 0.0f, 0.1f);
    lastTime_ = now;
    frame.time = effects_ ? now : 0.0f;
    haveAnchor_ = false;
    bankerSeen_ = false;
    vents_ = 0;

    const RenderSettings& settings = engine.renderSettings();
    frame.fog.enabled = settings.fog;
    frame.fog.color = settings.fogColor;
    frame.fog.start = settings.fogStart;
    frame.fog.end = settings.fogEnd;
    frame.skybox = settings.skybox;
    if (frame.skybox) {
        // The place's own water: the game gives the colour, the look gives its range and shade.
        const WaterLook& water = frame.skybox->water;
        frame.fog.color = glm::clamp(settings.fogColor + water.fogShift, Vector3(0.0f), Vector3(1.0f));
        frame.fog.start = water.fogStart;
        frame.fog.end = water.fogEnd;
    }
    frame.clearColor = frame.fog.color;
    frame.light.ambient = settings.ambient;
    bool haveCamera = false;
    for (Scene* scene : engine.liveScenes()) {
        for (const auto& object : scene->objects()) {
            if (!object->activeInHierarchy()) continue;
            for (const auto& component : object->components()) {
                if (!component->enabled()) continue;
                if (auto* renderer = dynamic_cast<const Renderer*>(component.get())) {
                    if (renderer->mesh) addDraw(*object, renderer->mesh, renderer->material, frame);
                } else if (!haveCamera) {
                    if (auto* camera = dynamic_cast<const Camera*>(component.get())) {
                        collectCamera(*object, *camera, frame);
                        haveCamera = true;
                    }
                }
            }
        }
    }
    if (effects_ && haveCamera) {
        addWaterEffects(frame);
        shakeCamera(frame, now);
    } else {
        bankerSeenBefore_ = false;  // a new scene starts calm
    }
    if (collects_ % 120 == 0) forgetGone();
}

void SceneCollector::addDraw(const GameObject& object, const MeshHandle& mesh, const MaterialHandle& material,
                             RenderFrame& frame) {
    MeshDraw draw;
    draw.mesh = mesh;
    draw.model = object.host().drawInterpolation().drawnMatrix(object);
    if (!material) {
        frame.meshes.push_back(std::move(draw));
        return;
    }
    draw.tint = Color4(material->color, material->alpha);
    draw.emission = material->emission;
    draw.additive = material->additive;
    const Vector3 position(draw.model[3]);
    const Motion* swimmer = nullptr;
    if (material->anchor && !haveAnchor_) {
        frame.anchor = position;
        haveAnchor_ = true;
    }
    switch (material->motion) {
        case platform::Motion::Floor: draw.effect = DrawEffect::Floor; break;
        case platform::Motion::Sway:
            if (effects_) {
                draw.effect = DrawEffect::Sway;
                draw.motion = {phaseOf(object), material->motionAmount};
            }
            break;
        case platform::Motion::Shaft:
            draw.effect = DrawEffect::Shaft;
            if (effects_) draw.motion = {phaseOf(object), material->motionAmount};
            if (frame.skybox) draw.tint = Color4(frame.skybox->water.shaft, material->alpha);
            break;
        case platform::Motion::Swim:
            if (effects_) {
                const Vector3 forward = glm::normalize(Vector3(draw.model[2]));
                Motion& state = motionOf(object, position, forward);
                swimmer = &state;
                draw.effect = DrawEffect::Swim;
                const float vigour = std::min(state.speed / 8.0f, 1.0f);
                draw.motion = {state.phase, material->motionAmount * (0.65f + 0.35f * vigour)};
                bankerSeen_ = bankerSeen_ || material->bank;
                if (material->bank)
                    draw.model = draw.model * glm::rotate(Matrix4(1.0f), glm::radians(state.bank), Vector3(0, 0, 1));
            }
            break;
        case platform::Motion::None: break;
    }
    if (effects_ && material->highlight) addHighlight(material->highlight(), swimmer, position, draw, frame);
    if (effects_ && material->shadow) {
        const float lift = std::max(position.y - kShadowHeight, 0.0f);
        MeshDraw shadow;
        shadow.mesh = shadow_;
        const float radius = 0.6f + 0.05f * lift;
        shadow.model = glm::scale(glm::translate(Matrix4(1.0f), Vector3(position.x, kShadowHeight, position.z)),
                                  Vector3(radius, 1.0f, radius * 1.4f));
        shadow.tint = Color4(0.02f, 0.04f, 0.06f, 0.5f * std::clamp(1.0f - lift / 10.0f, 0.1f, 1.0f));
        shadow.effect = DrawEffect::Shadow;
        frame.meshes.push_back(std::move(shadow));
    }
    if (effects_ && material->halo > 0.0f) {
        MeshDraw halo;
        halo.mesh = glow_;
        halo.model = glm::translate(Matrix4(1.0f), position);
        halo.tint = Color4(material->haloColor, 0.9f);
        halo.additive = true;
        halo.effect = DrawEffect::Halo;
        halo.motion = {material->halo, 0.0f};
        frame.meshes.push_back(std::move(halo));
    }
    if (effects_ && material->vent && vents_ < kMostVents) {
        ++vents_;
        MeshDraw stream;
        stream.mesh = bubbles_;
        stream.model = glm::translate(Matrix4(1.0f), position + Vector3(0, 0.3f, 0));
        stream.tint = Color4(frame.skybox ? frame.skybox->water.bubbles : Vector3(0.5f), 0.8f);
        stream.additive = true;
        stream.effect = DrawEffect::Bubbles;
        stream.motion = {9.0f, 1.4f + 0.6f * phaseOf(object)};
        frame.meshes.push_back(std::move(stream));
    }
    frame.meshes.push_back(std::move(draw));
}

SceneCollector::Motion& SceneCollector::motionOf(const GameObject& object, const Vector3& position, const Vector3& forward) {
    Motion& state = motions_[&object];
    const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
    if (state.fresh || state.seen + 1 != collects_) {
        // New, or not drawn for a while (hidden, blinking): start from here without a jump.
        state.lastPosition = position;
        state.lastYaw = yaw;
        state.phase = phaseOf(object);
        state.fresh = false;
        state.wakeCount = 0;
    }
    state.seen = collects_;
    if (dt_ > 0.0f) {
        const Vector3 step = position - state.lastPosition;
        const float moved = std::hypot(step.x, step.z);
        // A jump of many units is the world shifting back under the fish, not a swim.
        if (moved < 4.0f) state.speed += (moved / dt_ - state.speed) * std::min(1.0f, dt_ * 4.0f);
        else state.wakeCount = 0;
        const float turnRate = wrapDegrees(yaw - state.lastYaw) / dt_;
        const float wanted = std::clamp(-turnRate * 0.22f, -32.0f, 32.0f);
        state.bank += (wanted - state.bank) * std::min(1.0f, dt_ * 5.0f);
        // The tempo follows the speed; the phase only ever moves on, so a new speed never rewinds it.
        const float frequency = std::min(1.1f + state.speed * 0.16f, 4.0f);
        state.phase = std::fmod(state.phase + frequency * dt_, 1.0f);
    }
    if (collects_ % 3 == 0) {  // a wake point every few frames, so the wake stretches behind
        state.wake[state.wakeNext] = position;
        state.wakeNext = (state.wakeNext + 1) % state.wake.size();
        state.wakeCount = std::min(state.wakeCount + 1, state.wake.size());
    }
    state.lastPosition = position;
    state.lastYaw = yaw;
    return state;
}

void SceneCollector::addHighlight(const Highlight& highlight, const Motion* state, const Vector3& position, MeshDraw& draw,
                                  RenderFrame& frame) {
    if (highlight.opacity < 1.0f) draw.tint.a = std::min(draw.tint.a, std::max(highlight.opacity, 0.05f));
    if (highlight.glow > 0.0f) {
        // The object itself turns golden and shines too: an added glow alone is lost over bright sand.
        // A dimmer glow colour (a power-up blinking before it ends) gives less of it.
        const float strength = std::clamp(std::max({highlight.glowColor.r, highlight.glowColor.g, highlight.glowColor.b}), 0.0f, 1.0f);
        const Vector3 hue = strength > 0.0f ? highlight.glowColor / strength : Vector3(1.0f);
        const Vector3 gilt = glm::mix(Vector3(1.0f), hue * 1.35f, 0.7f * strength);
        draw.tint = Color4(Vector3(draw.tint) * gilt, draw.tint.a);
        draw.emission = std::max(draw.emission, 0.4f * strength);
        MeshDraw glow;
        glow.mesh = glow_;
        glow.model = glm::translate(Matrix4(1.0f), position);
        glow.tint = Color4(highlight.glowColor, 0.7f);
        glow.additive = true;
        glow.effect = DrawEffect::Halo;
        glow.motion = {highlight.glow, 0.0f};
        frame.meshes.push_back(std::move(glow));
    }
    if (highlight.trail && state) {
        for (std::size_t k = 1; k <= state->wakeCount; ++k) {
            const Vector3& at = state->wake[(state->wakeNext + state->wake.size() - k) % state->wake.size()];
            const float age = static_cast<float>(k) / static_cast<float>(state->wake.size());
            MeshDraw spark;
            spark.mesh = glow_;
            spark.model = glm::translate(Matrix4(1.0f), at);
            spark.tint = Color4(highlight.glowColor, 0.55f * (1.0f - age));
            spark.additive = true;
            spark.effect = DrawEffect::Halo;
            spark.motion = {0.35f * (1.0f - 0.6f * age), 0.0f};
            frame.meshes.push_back(std::move(spark));
        }
    }
}

void SceneCollector::shakeCamera(RenderFrame& frame, float now) {
    constexpr float kShake = 0.3f;
    // The blink of a hit hides the fish; a fish that was steadily there and is gone now was hit.
    if (bankerSeenBefore_ && !bankerSeen_ && bankerSteady_ > 1.0f) shake_ = kShake;
    bankerSteady_ = bankerSeen_ ? bankerSteady_ + dt_ : 0.0f;
    bankerSeenBefore_ = bankerSeen_;
    if (shake_ <= 0.0f) return;
    shake_ = std::max(shake_ - dt_, 0.0f);
    const float strength = 0.14f * shake_ / kShake;
    const Vector3 offset(std::sin(now * 71.0f), std::sin(now * 53.0f + 1.3f), 0.0f);
    frame.camera.eye += offset * strength;
    frame.camera.target += offset * (strength * 0.5f);
}

void SceneCollector::addWaterEffects(RenderFrame& frame) {
    const WaterLook fallback;
    const WaterLook& water = frame.skybox ? frame.skybox->water : fallback;
    if (water.snowCount <= 0) return;
    if (!snow_ || snowCount_ != water.snowCount) {
        snow_ = EffectMeshes::snow(water.snowCount, 17);
        snowCount_ = water.snowCount;
    }
    MeshDraw snow;
    snow.mesh = snow_;
    snow.tint = Color4(water.snow, 0.9f);
    snow.additive = true;
    snow.effect = DrawEffect::Snow;
    snow.motion = {22.0f, 0.0f};
    frame.meshes.push_back(std::move(snow));
}

void SceneCollector::forgetGone() {
    for (auto it = motions_.begin(); it != motions_.end();)
        it = collects_ - it->second.seen > 120 ? motions_.erase(it) : std::next(it);
}

}  // namespace platform
