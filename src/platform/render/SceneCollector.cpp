/*
 * Turns the live scenes into the flat list of draws a backend needs. collect() first fixes the
 * time step and the collect counter, which the swim states, the ghost shimmer and the camera shake
 * read, then sets the fog and walks the objects. addDraw() makes each object's draw and puts the
 * extra draws its material asks for (shadow, halo, bubbles, highlight) in front of it. Specks,
 * bursts and the shake follow the walk, and need both the effects and a camera. shake(), burst()
 * and scatter() come from outside and leave their work for a later collect().
 */
#include "platform/render/SceneCollector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameClock.h"
#include "platform/core/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/EffectMeshes.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneHost.h"

namespace platform {
namespace {

constexpr int kMostVents = 10;
constexpr float kShadowHeight = 0.27f;  // just over the sand's bumps

// Columns 1, 2 and 3 of the interpolated matrix are the object's up, forward and position; the
// axes are normalized because the matrix may carry scale. An explicit view is dropped first, since
// it would win over the eye and target set here and shifted later by shakeCamera().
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

// A steady 0..1 per object, so that neighbours do not move in step. From the creation order, not
// the address: a seeded run then draws the same frames each time.
float phaseOf(const GameObject& object) {
    // The multiplications and shifts spread serials that follow each other far apart. Sixteen of
    // the bits divided by 65536 give a value that can be 0 but never reaches 1.
    auto bits = object.serial() + 0x9E3779B97F4A7C15ull;
    bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9ull;
    bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBull;
    return static_cast<float>((bits >> 40) & 0xFFFF) / 65536.0f;
}

// Used on the difference of two yaws, so that a turn across the seam stays small: from 179 to -179
// degrees is -358, which becomes 2.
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

// Only the exact text "off" switches the effects off; unset or anything else, "OFF" included,
// leaves them on.
bool SceneCollector::effectsFromEnvironment() {
    const char* value = std::getenv("PEARLSEA_EFFECTS");
    return !(value && std::strcmp(value, "off") == 0);
}

void SceneCollector::collect(SceneHost& host, RenderFrame& frame) {
    frame.meshes.clear();
    ++collects_;
    const float now = host.clock().time();
    // The first collect has no earlier time and gets a step of 0. A clock set back also gives 0,
    // and a hitch of half a second counts as 0.1, so the smoothed motion does not leap.
    dt_ = lastTime_ < 0.0f ? 0.0f : std::clamp(now - lastTime_, 0.0f, 0.1f);
    lastTime_ = now;
    frame.time = effects_ ? now : 0.0f;
    haveAnchor_ = false;
    vents_ = 0;

    const RenderSettings& settings = host.renderSettings();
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
    // Taken after the skybox has shifted the fog colour, so the background matches the fog.
    frame.clearColor = frame.fog.color;
    frame.light.ambient = settings.ambient;
    bool haveCamera = false;
    // The live scenes as the host lists them, the persistent one first, without the list.
    Scene* const persistent = &host.persistentScene();
    Scene* const active = &host.activeScene();
    // When the active scene is the persistent one it is walked once, or its objects would be drawn
    // twice.
    for (Scene* scene : {persistent, active == persistent ? nullptr : active}) {
        if (!scene) continue;
        for (const auto& object : scene->objects()) {
            if (!object->activeInHierarchy()) continue;
            for (const auto& component : object->components()) {
                if (!component->enabled()) continue;
                if (auto* renderer = dynamic_cast<const Renderer*>(component.get())) {
                    if (renderer->mesh) addDraw(*object, renderer->mesh, renderer->material, frame);
                } else if (!haveCamera) {
                    // The first enabled camera in walk order wins, so one in the persistent scene
                    // goes before the active scene's. With none found the frame keeps the camera
                    // it came with.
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
        bursts_.append(frame, now);
        shakeCamera(frame, now);
    }
    if (collects_ % 120 == 0) forgetGone();
}

// The object's own draw is pushed last, because the highlight may still change its tint and
// emission after the extra draws are made. Without a material it is drawn white and lit, with no
// effects.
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
    const SwimState* swimmer = nullptr;
    // The first anchor material met in a collect fixes the water's patterns; later ones are
    // ignored.
    if (material->anchor && !haveAnchor_) {
        frame.anchor = position;
        haveAnchor_ = true;
    }
    switch (material->motion) {
        case platform::Motion::Floor:
            draw.effect = DrawEffect::Floor;
            break;
        case platform::Motion::Sway:
            // With the effects off a swaying mesh becomes a plain draw, while a shaft below keeps
            // its effect with zero motion.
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
                SwimState& state = swimStateOf(object, position, Vector3(draw.model[2]));
                // The pointer stays good for the highlight below: an unordered_map does not move
                // its elements, and forgetGone() runs after the walk.
                swimmer = &state;
                draw.effect = DrawEffect::Swim;
                // The sweep grows from 0.65 of the material's amount at rest to all of it at speed
                // 8; at speed 4 it is 0.825.
                const float vigour = std::min(state.speed / 8.0f, 1.0f);
                draw.motion = {state.phase, material->motionAmount * (0.65f + 0.35f * vigour)};
                // Multiplied on the right, so the fish rolls about its own z axis. The heading was
                // read from the model before this.
                if (material->bank)
                    draw.model = draw.model * glm::rotate(Matrix4(1.0f), glm::radians(state.bank), Vector3(0, 0, 1));
            }
            break;
        case platform::Motion::None:
            break;
    }
    if (effects_ && material->highlight) addHighlight(material->highlight(), swimmer, position, draw, frame);
    if (effects_ && material->shadow) {
        // The higher the object, the wider and fainter its shadow: 5 units up the radius is 0.85
        // and the alpha 0.25. From 9 units on the alpha stays at 0.05.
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
        // Position alone: the object's scale and turn do not reach the disc, whose radius comes
        // from motion.
        halo.model = glm::translate(Matrix4(1.0f), position);
        halo.tint = Color4(material->haloColor, 0.9f);
        halo.additive = true;
        halo.effect = DrawEffect::Halo;
        halo.motion = {material->halo, 0.0f};
        frame.meshes.push_back(std::move(halo));
    }
    // The count starts again each collect, so the first vents in walk order get bubbles and the
    // rest none.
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

// Call it once per object and collect. A second call in the same collect would look like a gap and
// start the phase over.
SceneCollector::SwimState& SceneCollector::swimStateOf(const GameObject& object, const Vector3& position,
                                                       const Vector3& forward) {
    SwimState& state = swimStates_[&object];
    // A model scaled to nothing (the blink of a hit) has no heading: it keeps the last one. A NaN
    // here would stay in the bank for good and the fish would never be drawn again.
    const bool heading = std::hypot(forward.x, forward.z) > 1e-6f;
    const float yaw = heading ? glm::degrees(std::atan2(forward.x, forward.z)) : state.lastYaw;
    // Seen in collect 41 and now in 42 carries on; seen in 40 starts again. Speed and bank are
    // kept and ease on from their old values.
    if (state.fresh || state.seen + 1 != collects_) {
        // New, or not drawn for a while (hidden, blinking): start from here without a jump.
        state.lastPosition = position;
        state.lastYaw = yaw;
        state.phase = phaseOf(object);
        state.fresh = false;
        state.wakeCount = 0;
    }
    state.seen = collects_;
    // With no time passed there is no rate to work out, and dividing by the step would fail;
    // speed, bank and phase stand still.
    if (dt_ > 0.0f) {
        const Vector3 step = position - state.lastPosition;
        // Level movement only, so rising does not count as speed. With a step of 0.05 a fifth of
        // the gap closes: 0.2 units moved is 4 a second, and a speed of 0 becomes 0.8.
        const float moved = std::hypot(step.x, step.z);
        // A jump of many units is the world shifting back under the fish, not a swim.
        if (moved < 4.0f)
            state.speed += (moved / dt_ - state.speed) * std::min(1.0f, dt_ * 4.0f);
        else
            state.wakeCount = 0;
        const float turnRate = wrapDegrees(yaw - state.lastYaw) / dt_;
        // The roll has the opposite sign to the turn. 90 degrees a second wants -19.8, and the
        // limit is met at about 145.
        const float wanted = std::clamp(-turnRate * 0.22f, -32.0f, 32.0f);
        state.bank += (wanted - state.bank) * std::min(1.0f, dt_ * 5.0f);
        // The tempo follows the speed; the phase only ever moves on, so a new speed never rewinds it.
        const float frequency = std::min(1.1f + state.speed * 0.16f, 4.0f);
        // The phase is in turns and fmod keeps it below 1. It runs at 1.1 turns a second at rest
        // and at most 4, from just over 18 units a second.
        state.phase = std::fmod(state.phase + frequency * dt_, 1.0f);
    }
    if (collects_ % 3 == 0) {  // a wake point every few frames, so the wake stretches behind
        // A ring of eight: once it is full, wakeNext is the oldest place and the next to be
        // overwritten.
        state.wake[state.wakeNext] = position;
        state.wakeNext = (state.wakeNext + 1) % state.wake.size();
        state.wakeCount = std::min(state.wakeCount + 1, state.wake.size());
    }
    state.lastPosition = position;
    state.lastYaw = yaw;
    return state;
}

void SceneCollector::addHighlight(const Highlight& highlight, const SwimState* state, const Vector3& position,
                                  MeshDraw& draw, RenderFrame& frame) {
    // Opacity can lower the alpha but not raise it, and by itself takes it no lower than 0.05. The
    // ghost then multiplies what is left.
    if (highlight.opacity < 1.0f) draw.tint.a = std::min(draw.tint.a, std::max(highlight.opacity, 0.05f));
    if (highlight.ghost > 0.0f) addGhost(highlight.ghost, position, draw, frame);
    if (highlight.glow > 0.0f) {
        // The object itself turns golden and shines too: an added glow alone is lost over bright sand.
        // A dimmer glow colour (a power-up blinking before it ends) gives less of it.
        const float strength =
            std::clamp(std::max({highlight.glowColor.r, highlight.glowColor.g, highlight.glowColor.b}), 0.0f, 1.0f);
        // Divided by its strongest channel, a dim colour keeps its hue: (0.5, 0.4, 0) gives
        // strength 0.5 and hue (1, 0.8, 0). Black would divide by zero, so it takes white, and
        // strength 0 then leaves the tint as it was.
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
            // Runs from the newest place back. The size is added before k is taken off so that the
            // unsigned index cannot drop below zero: wakeNext 0 and k 1 give 7.
            const Vector3& at = state->wake[(state->wakeNext + state->wake.size() - k) % state->wake.size()];
            const float age = static_cast<float>(k) / static_cast<float>(state->wake.size());
            MeshDraw spark;
            spark.mesh = glow_;
            spark.model = glm::translate(Matrix4(1.0f), at);
            // Older sparks are fainter and smaller; the eighth has age 1 and so alpha 0.
            spark.tint = Color4(highlight.glowColor, 0.55f * (1.0f - age));
            spark.additive = true;
            spark.effect = DrawEffect::Halo;
            spark.motion = {0.35f * (1.0f - 0.6f * age), 0.0f};
            frame.meshes.push_back(std::move(spark));
        }
    }
}

// Seen through, pale and glowing a little, its see-through beating: still there, but not for the
// schools.
void SceneCollector::addGhost(float amount, const Vector3& position, MeshDraw& draw, RenderFrame& frame) {
    const float g = std::clamp(amount, 0.0f, 1.0f);
    // Swings between 0 and 1 about every 0.7 seconds. A full ghost keeps between half and 0.3 of
    // its alpha, and its aura is brightest when the body is faintest.
    const float shimmer = 0.5f + 0.5f * std::sin(lastTime_ * 9.0f);
    draw.tint = Color4(glm::mix(Vector3(draw.tint), Vector3(0.7f, 0.95f, 1.0f), 0.5f * g),
                       draw.tint.a * (1.0f - g * (0.5f + 0.2f * shimmer)));
    draw.emission = std::max(draw.emission, 0.35f * g);
    MeshDraw aura;
    aura.mesh = glow_;
    aura.model = glm::translate(Matrix4(1.0f), position);
    aura.tint = Color4(0.6f, 0.9f, 1.0f, g * (0.25f + 0.25f * shimmer));
    aura.additive = true;
    aura.effect = DrawEffect::Halo;
    aura.motion = {1.1f, 0.0f};
    frame.meshes.push_back(std::move(aura));
}

void SceneCollector::shake(float seconds) {
    if (!effects_) return;
    // A shorter shake does not cut a longer one short. The length becomes the time now left, so
    // the strength starts from full again.
    shake_ = std::max(shake_, seconds);
    shakeLength_ = shake_;
}

void SceneCollector::burst(const Vector3& at, const Vector3& colour, float now) {
    if (effects_) bursts_.burst(at, colour, now);
}

// Call it while the object is still active, or nothing flies apart. The copies take the object's
// plain transform and its phase from the serial, not the running swim state, and carry no bank or
// highlight.
void SceneCollector::scatter(const GameObject& object, float now) {
    if (!effects_ || !object.activeInHierarchy()) return;
    for (const auto& component : object.components()) {
        const auto* renderer = dynamic_cast<const Renderer*>(component.get());
        if (!renderer || !renderer->enabled() || !renderer->mesh) continue;
        MeshDraw drawn;
        drawn.mesh = renderer->mesh;
        drawn.model = object.localToWorld();
        if (const auto& material = renderer->material) {
            drawn.tint = Color4(material->color, material->alpha);
            drawn.emission = material->emission;
            if (material->motion == platform::Motion::Swim) {
                drawn.effect = DrawEffect::Swim;
                drawn.motion = {phaseOf(object), material->motionAmount};
            }
        }
        bursts_.scatter(drawn, now);
    }
}

void SceneCollector::shakeCamera(RenderFrame& frame, float now) {
    if (shake_ <= 0.0f) return;
    shake_ = std::max(shake_ - dt_, 0.0f);
    // Fades evenly from 0.14 to 0 over the length of the shake; the lower bound keeps a tiny
    // length from blowing up the division.
    const float strength = 0.14f * shake_ / std::max(shakeLength_, 0.01f);
    const Vector3 offset(std::sin(now * 71.0f), std::sin(now * 53.0f + 1.3f), 0.0f);
    frame.camera.eye += offset * strength;
    // The target moves half as far as the eye, so the view tilts a little as well as shifting.
    frame.camera.target += offset * (strength * 0.5f);
}

void SceneCollector::addWaterEffects(RenderFrame& frame) {
    const WaterLook fallback;
    const WaterLook& water = frame.skybox ? frame.skybox->water : fallback;
    if (water.snowCount <= 0) return;
    // The speck mesh is kept from frame to frame and built anew only when the look asks for
    // another count.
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

// The object behind a key may be gone by now, so the pointer is never followed, just compared.
// Checked every 120 collects, a state goes 121 to 240 collects after it was last seen.
void SceneCollector::forgetGone() {
    for (auto it = swimStates_.begin(); it != swimStates_.end();)
        it = collects_ - it->second.seen > 120 ? swimStates_.erase(it) : std::next(it);
}

}  // namespace platform
