/*
 * Compares the fish's position with four pickups on every running frame and applies the effect of
 * those it reaches. Heart and clock act at once through Interface; mask and star set flags in
 * Movement and start a counter that RunTimer advances until it clears the flag. Cues announce both
 * the taking and the end of an effect.
 */
#include "Bonus.h"

#include <cmath>

#include "GameCue.h"
#include "Global.h"
#include "Interface.h"
#include "Movement.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Renderer.h"

using platform::GameObject;
using platform::Renderer;

void Bonus::awake() {
    Heart = GameObject::find("heart");
    Clock = GameObject::find("clock");
    Mask = GameObject::find("mask");
    Star = GameObject::find("star");
    Star2 = GameObject::find("star2");
    BonusSound = GameObject::find("bonussnd");
}

void Bonus::update() {
    // Leaving here also freezes the counters, so a mask or star loses no time during a pause.
    if (Global::isPaused) return;
    using PowerUp = GameCue::PowerUp;
    if (Take(*Heart)) {
        Taken(PowerUp::Heart, *Heart);
        Interface::Instance->HEALING();
        Sound();
    }
    if (Take(*Clock)) {
        Taken(PowerUp::Clock, *Clock);
        Interface::Instance->RECOVERTIME();
        Sound();
    }
    if (Take(*Mask)) {
        // Starts at 20 because RunTimer treats zero as not running.
        maskedTimer = 20;
        Movement::isVisible = false;
        Movement::isMasked = true;
        Taken(PowerUp::Mask, *Mask);
        Sound();
    }
    if (Take(*Star)) {
        Star2->componentRef<Renderer>()->setEnabled(false);
        speedTimer = 20;
        Movement::isQuickMove = true;
        Taken(PowerUp::Star, *Star);
        Sound();
    }
    // Copied after the pickups and before the timers, so the ended cue is raised only in the tick
    // where RunTimer switches a flag off.
    const bool masked = Movement::isMasked, quick = Movement::isQuickMove;
    RunTimer(maskedTimer, Movement::isMasked);
    RunTimer(speedTimer, Movement::isQuickMove);
    if (masked && !Movement::isMasked) GameCue::raise({.kind = GameCue::Kind::PowerUpEnded, .powerUp = PowerUp::Mask});
    if (quick && !Movement::isQuickMove)
        GameCue::raise({.kind = GameCue::Kind::PowerUpEnded, .powerUp = PowerUp::Star});
}

void Bonus::Taken(GameCue::PowerUp kind, const GameObject& powerUp) {
    GameCue::raise({.kind = GameCue::Kind::PowerUpTaken, .powerUp = kind, .at = powerUp.position()});
}

bool Bonus::Take(GameObject& powerUp) {
    const platform::Vector3 at = powerUp.position();
    // The area is a square that ignores height, and exactly 2 is outside. Offsets of 1.9 in both x
    // and z still count, though the straight distance is about 2.7.
    if (std::abs(Movement::POSITION.x - at.x) >= 2.0f || std::abs(Movement::POSITION.z - at.z) >= 2.0f) return false;
    Renderer& renderer = *powerUp.componentRef<Renderer>();
    // The renderer's state doubles as the taken mark: a hidden pickup cannot be taken again.
    if (!renderer.enabled()) return false;
    renderer.setEnabled(false);
    return true;
}

void Bonus::Sound() {
    if (Global::SFX()) BonusSound->componentRef<platform::AudioSource>()->play();
}

// Counting the pickup's own tick as the first, the flag ends on the 499th running frame tick
// (9980 -> 10000); a spent counter stays at 10000 and keeps the flag off.
void Bonus::RunTimer(int& counter, bool& flag) {
    if (counter <= 0) return;
    if (counter > 9999) {
        flag = false;
        return;
    }
    const int before = counter;
    counter += 20;
    if (before >= 9980) flag = false;
}
