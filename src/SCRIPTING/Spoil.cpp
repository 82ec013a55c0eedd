/*
 * Gives a pearl the material and sound for the current level, spins it on every update and handles
 * the player touching it. The renderer's enabled flag marks a taken pearl: the trigger switches it
 * off before counting, so a later touch of the same pearl changes nothing. Global::PERLS goes up
 * before the event is logged and the HUD is told, so the event carries the new total.
 */
#include "Spoil.h"

#include "ADDITIONAL/PerlBeh.h"
#include "FAnalytics/FAnalytics.h"
#include "Global.h"
#include "Interface.h"
#include "LevelEnvironment.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

using platform::Renderer;

void Spoil::resetTo(const Spoil& other) {
    PerlSound = other.PerlSound;
    audioSource = other.audioSource;
    materials = other.materials;
    particleEffect = other.particleEffect;
    isInit = other.isInit;
}

void Spoil::awake() { Init(); }

void Spoil::Init() {
    const int look = LevelEnvironment::SetIndex(Global::LEVEL_CURRENT());
    gameObject().componentRef<Renderer>()->material = materials.at(static_cast<std::size_t>(look));
    audioSource = gameObject().componentRef<platform::AudioSource>();
    audioSource->clip = PerlSound;
    isInit = true;
}

void Spoil::update() { PerlBeh::Spin(gameObject()); }

void Spoil::onTriggerEnter(platform::Collider& other) {
    if (Global::isPaused) return;
    if (!other.gameObject().compareTag("Player")) return;
    Renderer& renderer = *gameObject().componentRef<Renderer>();
    if (!renderer.enabled()) return;  // already taken
    renderer.setEnabled(false);
    Global::PERLS += 1;
    FAnalytics::Instance->LogEvent("GET_PERL", "count", Global::PERLS, false);
    if (Global::SFX()) {
        // isInit is false after resetTo from a template that was never initialised; Init then
        // replaces the copied audioSource with the pearl's own and sets its clip before play.
        if (!isInit) Init();
        audioSource->play();
    }
    Interface::Instance->ShowPerlsCount();
    SpawnEffect();
}

// The last entry is never drawn: the upper bound of the draw excludes it (one entry gives the first).
void Spoil::SpawnEffect() {
    const int count = static_cast<int>(particleEffect.size());
    const int pick = platform::Random::shared().range(0, count - 1);
    platform::instantiate(*particleEffect.at(static_cast<std::size_t>(pick)), gameObject());
}
