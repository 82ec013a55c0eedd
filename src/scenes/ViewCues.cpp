/*
 * Turns game cues into screen feedback and effects in the 3D view. Cues arrive through a handler
 * registered for the object's lifetime and are placed with the camera and size that update() saved
 * from the last drawn frame. Cues also set the flags for the mask and the star; while either is
 * set, update() reads the matching Bonus timer each frame and passes its share left and blink
 * strength to the feedback.
 */
#include "scenes/ViewCues.h"

#include "Bonus.h"
#include "Global.h"
#include "LevelEnvironment.h"
#include "content/EnvironmentLook.h"
#include "content/PowerUpWarning.h"
#include "content/SceneNames.h"

namespace scenes {
namespace {

using Kind = GameCue::Kind;
using PowerUp = GameCue::PowerUp;
using platform::Vector3;

Vector3 colourOf(PowerUp kind) {
    switch (kind) {
        case PowerUp::Heart:
            return {1.0f, 0.35f, 0.45f};
        case PowerUp::Clock:
            return {0.45f, 1.0f, 0.8f};
        case PowerUp::Mask:
            return {0.75f, 0.5f, 1.0f};
        case PowerUp::Star:
            return {1.0f, 0.82f, 0.3f};
        case PowerUp::None:
            break;
    }
    return Vector3(1.0f);
}

}  // namespace

// The handler captures this, so it is registered in the body, once every member is initialised.
ViewCues::ViewCues(platform::Engine& engine, content::ui::UiFeedback& feedback, platform::SceneCollector& scene)
    : engine_(engine), feedback_(feedback), scene_(scene), handler_([this](const GameCue& cue) { onCue(cue); }) {
    GameCue::OnCue.add(handler_);
}

// Without this removal a later cue would call into a destroyed object.
ViewCues::~ViewCues() { GameCue::OnCue.remove(handler_); }

void ViewCues::onCue(const GameCue& cue) {
    const float now = engine_.clock().time();
    float x = 0, y = 0;
    onScreen(cue.at, x, y);
    switch (cue.kind) {
        case Kind::Hit:
            feedback_.hit(now);
            scene_.shake(kShakeSeconds);
            break;
        case Kind::Heal:
            feedback_.healed(cue.change, x, y, now);
            break;
        case Kind::TimeBack:
            feedback_.timeBack(cue.change, x, y, now);
            break;
        case Kind::Countdown:
            feedback_.countdown(cue.value, now);
            break;
        case Kind::Pearls:
            // A pearl count of 0 marks the level's start, so there is no burst; later counts burst
            // in the accent chosen here.
            if (cue.value == 0) {
                // A level starts: its place gives the accent, and no power-up is in force yet.
                accent_ = content::environmentPalette(LevelEnvironment::SetIndex(Global::LEVEL_CURRENT())).pearlGlow;
                masked_ = quick_ = false;
            } else {
                scene_.burst(cue.at + Vector3(0, 0.6f, 0), accent_, now);
            }
            feedback_.pearls(cue.value, cue.target, x, y, now);
            break;
        case Kind::PowerUpTaken:
            scene_.burst(cue.at, colourOf(cue.powerUp), now);
            // Or-ing keeps a flag already set, so taking the star does not end the mask's badge.
            masked_ = masked_ || cue.powerUp == PowerUp::Mask;
            quick_ = quick_ || cue.powerUp == PowerUp::Star;
            break;
        case Kind::PowerUpEnded:
            if (cue.powerUp == PowerUp::Mask) masked_ = false;
            if (cue.powerUp == PowerUp::Star) quick_ = false;
            break;
        case Kind::SchoolGone:
            if (cue.object) scene_.scatter(*cue.object, now);
            break;
        case Kind::LevelEnded:
            masked_ = quick_ = false;
            break;
    }
}

void ViewCues::update(const platform::RenderFrame& lastFrame) {
    camera_ = lastFrame.camera;
    width_ = lastFrame.width;
    height_ = lastFrame.height;
    // With no power-up in force the Bonus lookup is skipped altogether.
    if (!masked_ && !quick_) return;
    const Bonus* found = bonus();
    if (!found) return;
    using content::PowerUpWarning;
    // The counters are turned into seconds with the current frame's length.
    const float tick = engine_.clock().deltaTime();
    const auto tell = [&](content::ui::UiFeedback::Badge badge, int counter) {
        feedback_.powerUp(badge, PowerUpWarning::shareLeft(counter),
                          PowerUpWarning::strength(PowerUpWarning::secondsLeft(counter, tick)));
    };
    if (quick_) tell(content::ui::UiFeedback::Badge::Star, found->speedTimer);
    if (masked_) tell(content::ui::UiFeedback::Badge::Mask, found->maskedTimer);
}

// Where a point of the world was drawn last frame, in pixels; the middle of the screen when it
// was behind the eye.
void ViewCues::onScreen(const Vector3& at, float& x, float& y) const {
    x = static_cast<float>(width_) * 0.5f;
    y = static_cast<float>(height_) * 0.6f;
    // Before the first update() the size is 0 by 0; returning here avoids dividing by a zero
    // height.
    if (width_ <= 0 || height_ <= 0) return;
    const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    const glm::vec4 clip = camera_.projectionMatrix(aspect) * camera_.viewMatrix() * glm::vec4(at, 1.0f);
    // Dividing by a w near zero or negative would throw the point far off or mirror it, so the
    // default position stays.
    if (clip.w <= 0.01f) return;
    const float nx = clip.x / clip.w, ny = clip.y / clip.w;
    // Clamping holds off-screen points at the nearest edge. On an 800 by 600 frame, nx 0.5 and ny
    // 0.5 give x 600 and y 150, as y is flipped to count down from the top.
    x = (std::clamp(nx, -1.0f, 1.0f) * 0.5f + 0.5f) * static_cast<float>(width_);
    y = (1.0f - (std::clamp(ny, -1.0f, 1.0f) * 0.5f + 0.5f)) * static_cast<float>(height_);
}

const Bonus* ViewCues::bonus() {
    // The search by name runs only while the kept reference yields nothing; a null result makes
    // update() skip the badges for that frame.
    if (!bonus_.get()) {
        platform::GameObject* holder = engine_.findByName(content::names::kBonus);
        if (!holder) return nullptr;
        bonus_ = holder->componentRef<Bonus>();
    }
    return bonus_.get();
}

}  // namespace scenes
