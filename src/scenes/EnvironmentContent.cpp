#include "scenes/EnvironmentContent.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Spoil.h"
#include "content/EnvironmentLook.h"
#include "content/MeshLibrary.h"
#include "content/SoundLibrary.h"
#include "decor.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

namespace scenes {
namespace {

using platform::GameObject;
using platform::Vector3;

// Templates wait far below the sea bed, out of sight and apart from each other, so that nothing
// they carry meets the floor or another template.
constexpr float kTemplateDepth = -1000.0f;

platform::MaterialHandle material(const std::string& name, Vector3 color, float alpha = 1.0f, float emission = 0.0f) {
    return std::make_shared<const platform::Material>(platform::Material{name, color, alpha, emission});
}

// The mesh's extent as a trigger box, a little inside it so that neighbours that only touch both
// stay. It reaches at least 0.3 over the origin: the tile switch casts its ray from 0.8 over the
// tiles, and a trigger lying wholly under that start would hide the tile from it.
void addTriggerAround(GameObject& object, const platform::MeshData& mesh) {
    Vector3 low(1e9f), high(-1e9f);
    for (const Vector3& p : mesh.positions) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    high.y = std::max(high.y, 0.3f);
    auto& trigger = object.addComponent<platform::BoxCollider>((high - low) * Vector3(0.8f, 1.0f, 0.8f), true);
    trigger.center = (low + high) * 0.5f;
}

GameObject& decorationTemplate(platform::Scene& prefabs, GameObject& environment, const content::DecorationLook& look,
                               int slot) {
    GameObject& made = prefabs.createObject(look.name, &environment);
    made.setLocalPosition({30.0f * static_cast<float>(slot), 0, 0});
    made.setTag("dec_par");
    platform::Material drawn{look.name, look.tint};
    drawn.motion = look.sway > 0.0f ? platform::Motion::Sway : platform::Motion::None;
    drawn.motionAmount = look.sway;
    drawn.vent = look.vent;
    made.addComponent<platform::Renderer>(look.visual ? look.visual : look.mesh,
                                          std::make_shared<const platform::Material>(std::move(drawn)));
    made.addComponent<decor>();
    addTriggerAround(made, *look.mesh);  // the plain mesh's footprint, whatever is drawn
    return made;
}

// Empty until its set is first played: the decorations draw the place's own meshes, which are
// built only then (see decorateOnce).
GameObject& environmentTemplate(platform::Scene& prefabs, int index) {
    GameObject& environment = prefabs.createObject("Environment_" + std::to_string(index));
    environment.setPosition({200.0f * static_cast<float>(index), kTemplateDepth, 0});
    return environment;
}

void decorateOnce(platform::Scene& prefabs, GameObject& environment, int index) {
    if (environment.childCount() > 0) return;
    const content::EnvironmentLook& look = content::environmentLook(index);
    for (std::size_t slot = 0; slot < look.decorations.size(); ++slot)
        decorationTemplate(prefabs, environment, look.decorations[slot], static_cast<int>(slot));
}

GameObject& enemyTemplate(platform::Scene& prefabs, const content::EnvironmentLook& look, int index) {
    GameObject& school = prefabs.createObject("school_" + std::to_string(index));
    school.setPosition({200.0f * static_cast<float>(index), kTemplateDepth, 100});
    school.setTag("enemy_par");
    platform::Material skin{"school_" + std::to_string(index), look.enemyTint, 1.0f, 0.08f};
    skin.motion = platform::Motion::Swim;
    skin.motionAmount = 0.07f;
    skin.shadow = true;
    school.addComponent<platform::Renderer>(content::MeshLibrary::shared().enemySchool(),
                                            std::make_shared<const platform::Material>(std::move(skin)));
    school.addComponent<platform::SphereCollider>(1.4f, true);
    return school;
}

// The pickup effects shown where a pearl was taken: a glowing ring, white or gold. (The pearl picks
// among all but the last entry, so the gold one is a spare that shows only if a third is added.)
std::vector<platform::Ref<GameObject>> pearlEffects(platform::Scene& prefabs) {
    std::vector<platform::Ref<GameObject>> effects;
    const std::pair<const char*, Vector3> looks[] = {{"perl_glow", {0.9f, 0.95f, 1.0f}},
                                                     {"perl_glow_gold", {1.0f, 0.85f, 0.4f}}};
    for (const auto& [name, color] : looks) {
        GameObject* effect = prefabs.findObject(name);
        if (!effect) {
            effect = &prefabs.createObject(name);  // copied under the pearl with these local values
            effect->setLocalScale(Vector3(1.4f));
            effect->addComponent<platform::Renderer>(content::MeshLibrary::shared().starHalo(),
                                                     material(name, color, 0.8f, 1.0f));
        }
        effects.push_back(effect->ref());
    }
    return effects;
}

// Pearls glow and carry a halo in the place's accent, so that they catch the eye from afar.
platform::MaterialHandle pearlMaterial(const std::string& name, const content::EnvironmentLook& look) {
    platform::Material nacre{name, look.pearlTint, 1.0f, 0.45f};
    nacre.halo = 0.9f;
    nacre.haloColor = look.pearlGlow;
    return std::make_shared<const platform::Material>(std::move(nacre));
}

GameObject& pearlTemplate(platform::Scene& prefabs, const content::EnvironmentLook& look, int index) {
    GameObject& pearl = prefabs.createObject("perl_" + std::to_string(index));
    pearl.setPosition({200.0f * static_cast<float>(index), kTemplateDepth, 150});
    pearl.setTag("perl_par");
    pearl.addComponent<platform::Renderer>(content::MeshLibrary::shared().pearl(),
                                           pearlMaterial("perl_" + std::to_string(index), look));
    pearl.addComponent<platform::AudioSource>();
    Spoil& spoil = pearl.addComponent<Spoil>();
    spoil.PerlSound = content::SoundLibrary::shared().clip(content::Sound::Pearl);
    for (int each = 0; each < content::environmentCount; ++each)  // the pearl's look in each place
        spoil.materials.push_back(
            pearlMaterial("perl_look_" + std::to_string(each), content::environmentPalette(each)));
    spoil.particleEffect = pearlEffects(prefabs);
    // A tall pillar: the pearl floats 3.7 over the tiles and the fish swims below it.
    auto& trigger = pearl.addComponent<platform::BoxCollider>(Vector3(1.8f, 4.4f, 1.8f), true);
    trigger.center = {0, -1.2f, 0};
    return pearl;
}

// Made once per engine: a second front end reuses the prefabs of the first.
platform::Ref<GameObject> prefabOnce(platform::Scene& prefabs, const std::string& name,
                                     const std::function<GameObject&()>& make) {
    if (GameObject* existing = prefabs.findObject(name)) return existing->ref();
    return make().ref();
}

}  // namespace

LevelEnvironment& buildLevelEnvironment(platform::Scene& scene, platform::GameObject& canvas) {
    auto& environment = scene.createObject("LevelEnvironment", &canvas).addComponent<LevelEnvironment>();
    platform::Scene& prefabs = platform::engine().prefabs();
    for (int index = 0; index < 5; ++index) {
        const std::string n = std::to_string(index);
        const content::EnvironmentLook& look = content::environmentPalette(index);
        environment.Environment.push_back(prefabOnce(
            prefabs, "Environment_" + n, [&]() -> GameObject& { return environmentTemplate(prefabs, index); }));
        environment.Enemies.push_back(
            prefabOnce(prefabs, "school_" + n, [&]() -> GameObject& { return enemyTemplate(prefabs, look, index); }));
        environment.Perls.push_back(
            prefabOnce(prefabs, "perl_" + n, [&]() -> GameObject& { return pearlTemplate(prefabs, look, index); }));
        environment.skyboxes.push_back(look.skybox);
    }
    // The level load asks for its set only; the other places' meshes are never built in a run
    // that does not go there.
    environment.prepareSet = [&prefabs](int index) {
        if (GameObject* made = prefabs.findObject("Environment_" + std::to_string(index)))
            decorateOnce(prefabs, *made, index);
    };
    return environment;
}

}  // namespace scenes
