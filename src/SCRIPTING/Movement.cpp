/*
 * Moves the fish once per physics tick: controls, turn, speed, step, then the blink. A hit arrives
 * separately through onTriggerEnter, which clears isVisible; that flag both blocks further hits
 * and starts the timer that runInvisibility counts until it sets the flag again.
 */
#include "Movement.h"

#include "GameCue.h"
#include "Global.h"
#include "Interface.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"

using platform::GameObject;
using platform::Key;
using platform::Vector3;

namespace {
constexpr float kTurn = 2.0f;
}

void Movement::awake() {
    Player = GameObject::find("Player");
    if (Player && Player->childCount() > 0) modelScale_ = Player->child(0).localScale();
    // Statics outlive the component, so a boost or mask still in force would otherwise carry over
    // into the next level.
    isQuickMove = false;
    isVisible = true;
    isMasked = false;
}

Movement::Controls Movement::readControls() const {
    const platform::Input& input = platform::engine().input();
    Controls controls;
    // A wins when both keys are held. A touch adds to the keys, so the two together can double the
    // turn or cancel it.
    if (input.key(Key::A))
        controls.turn -= kTurn;
    else if (input.key(Key::D))
        controls.turn += kTurn;
    const int width = input.screenWidth();
    const float leftThird = static_cast<float>(width / 3);
    const float rightThird = static_cast<float>((2 * width) / 3);
    // Only the first finger steers; one that pressed a button is the button's.
    if (const platform::Touch* touch = input.firstUnclaimedTouch()) {
        const float x = touch->x;
        if (x < leftThird) controls.turn -= kTurn;
        if (x > rightThird) controls.turn += kTurn;
        if (x > leftThird && x < rightThird) controls.brake = true;
    }
    if (input.key(Key::S)) controls.brake = true;
    return controls;
}

// Acceleration also runs on braking ticks: below 0.2 braking nets -0.005 a tick, or -0.01 with the
// boost. When the boost ends, speed drops to 0.2 at once.
void Movement::runSpeedModel(bool brake) {
    if (SPEED < 0.2f) SPEED += 0.005f;
    if (isQuickMove && SPEED < 0.3f) SPEED += 0.005f;
    if (!isQuickMove && SPEED > 0.2f) SPEED = 0.2f;
    if (brake && SPEED > -0.03f) SPEED += -0.01f;
    if (isQuickMove && brake && SPEED > -0.03f) SPEED += -0.01f;
}

void Movement::fixedUpdate() {
    if (Global::isPaused) return;
    const Controls controls = readControls();
    GameObject& fish = *Player;
    if (controls.turn != 0.0f) fish.rotate({0, controls.turn, 0});
    runSpeedModel(controls.brake);
    fish.setPosition(fish.position() + fish.forward() * SPEED);
    runInvisibility();
    POSITION = fish.position();
}

void Movement::runInvisibility() {
    float t = invisibleTimer;
    if (!isVisible) {
        t += 20.0f;
        invisibleTimer = t;
    }
    GameObject& model = Player->child(0);
    // Each 400 units hide the model for the first half and show it for the second. At 20 a tick
    // the blink ends at 2220, after 111 ticks.
    for (int i = 0; i <= 2000; i += 400) {
        const auto from = static_cast<float>(i);
        if (t > from && t < from + 200.0f) model.setLocalScale({0, 0, 0});
        if (t > from + 200.0f && t < from + 400.0f) model.setLocalScale(modelScale_);
    }
    if (t > 2200.0f) {
        model.setLocalScale(modelScale_);
        // Under the mask isVisible stays false, so the timer starts over and the blinking goes on.
        if (!isMasked) isVisible = true;
        invisibleTimer = 0.0f;
    }
}

// The contact path of a hit: it does not look at the pause and plays no sound of its own.
void Movement::onTriggerEnter(platform::Collider& other) {
    GameObject& enemy = other.gameObject();
    if (!enemy.compareTag("Enemy")) return;
    if (!isVisible) return;
    isVisible = false;
    SPEED = 0.0f;
    // Lowered before DAMAGE, which reads the new value for its cue and the icons.
    Global::HEALTH -= 1;
    Interface::Instance->DAMAGE();
    GameCue::raise({.kind = GameCue::Kind::SchoolGone, .at = enemy.position(), .object = &enemy});
    platform::destroy(enemy);
}
