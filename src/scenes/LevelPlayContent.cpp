#include "scenes/LevelPlayContent.h"

#include <memory>
#include <string>

#include "ADDITIONAL/PerlBeh.h"
#include "Bonus.h"
#include "CameraFollow.h"
#include "Enemy.h"
#include "Movement.h"
#include "content/MeshLibrary.h"
#include "content/PowerUpWarning.h"
#include "content/SceneNames.h"
#include "content/SoundLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace scenes {

using platform::GameObject;
using platform::Vector3;

namespace {

constexpr float kSwimHeight = 3.0f;  // the fish and the power-ups float at the pearls' height

// The meshes carry their own colours; the material only makes pickups glow a little.
void addLook(GameObject& object, const platform::MeshHandle& mesh, const std::string& name, float emission,
             float halo = 0.0f) {
    platform::Material look{name, {1, 1, 1}, 1.0f, emission};
    look.halo = halo;
    look.haloColor = {1.0f, 0.9f, 0.55f};
    object.addComponent<platform::Renderer>(mesh, std::make_shared<const platform::Material>(std::move(look)));
}

// The level's power-up timers, for the look only; set once the Bonus component exists.
using BonusTimers = std::shared_ptr<platform::Ref<Bonus>>;

// How much of a power-up's look shows: it blinks over its last seconds.
float warningOf(const BonusTimers& timers, int Bonus::*counter) {
    const Bonus* bonus = timers->get();
    if (!bonus) return 1.0f;
    const float frame = platform::engine().clock().deltaTime();
    return content::PowerUpWarning::strength(content::PowerUpWarning::secondsLeft(bonus->*counter, frame));
}

// The fish swims (tail and body), banks into turns and has its shadow under it.
void addFishLook(GameObject& model, const BonusTimers& timers) {
    platform::Material skin{"fish", {1, 1, 1}};
    skin.motion = platform::Motion::Swim;
    skin.motionAmount = 0.07f;
    skin.bank = true;
    skin.shadow = true;
    // The power-ups in force, read for the look only: the mask makes the fish a shimmering ghost,
    // the star gives it a golden glow and a wake of light; both blink before they end.
    skin.highlight = [timers] {
        platform::Highlight shown;
        if (Movement::isMasked) shown.ghost = warningOf(timers, &Bonus::maskedTimer);
        if (Movement::isQuickMove) {
            const float strength = warningOf(timers, &Bonus::speedTimer);
            shown.glow = 0.9f * (0.6f + 0.4f * strength);
            shown.glowColor = Vector3(1.0f, 0.82f, 0.3f) * strength;
            shown.trail = true;
        }
        return shown;
    };
    model.addComponent<platform::Renderer>(content::MeshLibrary::shared().fish(),
                                           std::make_shared<const platform::Material>(std::move(skin)));
}

void addSound(platform::Scene& scene, const std::string& name, content::Sound sound) {
    scene.createObject(name).addComponent<platform::AudioSource>().clip = content::SoundLibrary::shared().clip(sound);
}

GameObject& buildFish(platform::Scene& scene, const BonusTimers& timers) {
    GameObject& player = scene.createObject(content::names::kPlayer);
    player.setTag("Player");
    player.setPosition({0, kSwimHeight, 0});
    GameObject& model = scene.createObject("FishModel", &player);  // the first child blinks
    model.setLocalScale(Vector3(1.5f));                            // drawn larger than the body that collides
    addFishLook(model, timers);
    player.addComponent<platform::SphereCollider>(0.8f, true);
    player.addComponent<Movement>();
    return player;
}

// Power-ups stand around the fish's start, each spinning. They are children of "BONUS", which the
// world turns to a random heading at start; the world shift keeps the fish within reach of the
// origin and does not move them, so they stay near wherever the fish swims.
GameObject& buildPowerUp(platform::Scene& scene, const std::string& name, const Vector3& at,
                         const platform::MeshHandle& mesh, GameObject* parent = nullptr) {
    GameObject& powerUp = scene.createObject(name, parent);
    if (parent)
        powerUp.setLocalPosition(at);
    else
        powerUp.setPosition(at);
    addLook(powerUp, mesh, name, 0.3f, parent && parent->name() == "BONUS" ? 1.1f : 0.0f);
    if (!parent || parent->name() == "BONUS") powerUp.addComponent<PerlBeh>();
    return powerUp;
}

void buildPowerUps(platform::Scene& scene) {
    const content::MeshLibrary& meshes = content::MeshLibrary::shared();
    using content::PowerUp;
    GameObject& holder = scene.createObject("BONUS");
    buildPowerUp(scene, "heart", {-14, kSwimHeight, 20}, meshes.powerUp(PowerUp::Heart), &holder);
    buildPowerUp(scene, "clock", {22, kSwimHeight, 8}, meshes.powerUp(PowerUp::Clock), &holder);
    buildPowerUp(scene, "mask", {-6, kSwimHeight, -24}, meshes.powerUp(PowerUp::Mask), &holder);
    GameObject& star = buildPowerUp(scene, "star", {16, kSwimHeight, -18}, meshes.powerUp(PowerUp::Star), &holder);
    buildPowerUp(scene, "star2", {0, 0, 0}, meshes.starHalo(), &star);  // the ring around it
}

void buildSounds(platform::Scene& scene) {
    addSound(scene, "bonussnd", content::Sound::Bonus);
    addSound(scene, "tum", content::Sound::Tum);
}

// Closer than the follow camera's defaults: the fish is about one unit long. The camera rides
// high enough, and aims far enough ahead, that the water 10 to 60 units in front of the fish lies
// in the middle of the screen, clear of the HUD along the top, with the fish in the lower third.
void buildCamera(platform::Scene& scene, GameObject& fish) {
    GameObject& camera = scene.createObject(content::names::kMainCamera);
    auto& follow = camera.addComponent<CameraFollow>();
    follow.target = fish.ref();
    follow.distance = 5.0f;
    follow.height = 2.6f;
    follow.lookAhead = 10.0f;
    // The autoplayer's sight keeps the framing it was tuned with: close behind, looking at the fish.
    follow.sightDistance = 3.8f;
    follow.sightHeight = 2.1f;
    follow.placeSight();
    camera.setPosition(fish.position() + Vector3(0, follow.height, -follow.distance));
    camera.lookAt(fish.position());
    camera.addComponent<platform::Camera>();
}

}  // namespace

void buildLevelPlay(platform::Scene& scene) {
    const auto timers = std::make_shared<platform::Ref<Bonus>>();
    GameObject& fish = buildFish(scene, timers);
    buildPowerUps(scene);
    buildSounds(scene);
    GameObject& bonus = scene.createObject(content::names::kBonus);
    bonus.addComponent<Bonus>();
    *timers = bonus.componentRef<Bonus>();
    scene.createObject("Enemies").addComponent<Enemy>();
    buildCamera(scene, fish);
}

}  // namespace scenes
