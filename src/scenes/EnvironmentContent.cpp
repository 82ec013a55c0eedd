#include "scenes/EnvironmentContent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "decor.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"

namespace scenes {
namespace {

using platform::GameObject;
using platform::MeshHandle;
using platform::Vector3;

// ---- placeholder looks, until the generated meshes and environment looks are wired in ---------

// Boxes and octahedra, white, so that the material's tint gives the colour.
class ShapeMesh {
public:
    explicit ShapeMesh(std::string name) : mesh_(std::make_shared<platform::MeshData>()) { mesh_->name = std::move(name); }

    ShapeMesh& box(Vector3 centre, Vector3 half, Vector3 shade = {1, 1, 1}) {
        static constexpr std::array<std::array<int, 3>, 6> kFaces{{{0, 1, 2}, {0, 1, 2}, {1, 2, 0}, {1, 2, 0}, {2, 0, 1}, {2, 0, 1}}};
        for (int face = 0; face < 6; ++face) {
            const auto [n, u, v] = kFaces[static_cast<std::size_t>(face)];
            const float side = face % 2 == 0 ? 1.0f : -1.0f;
            Vector3 normal{0, 0, 0};
            normal[n] = side;
            const auto base = static_cast<std::uint32_t>(mesh_->positions.size());
            for (const auto& [a, b] : {std::pair{-1, -1}, std::pair{1, -1}, std::pair{1, 1}, std::pair{-1, 1}}) {
                Vector3 p = centre;
                p[n] += side * half[n];
                p[u] += static_cast<float>(a) * half[u];
                p[v] += static_cast<float>(b) * half[v] * side;
                mesh_->positions.push_back(p);
                mesh_->normals.push_back(normal);
                mesh_->colors.push_back(shade);
            }
            mesh_->indices.insert(mesh_->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        return *this;
    }

    ShapeMesh& gem(Vector3 centre, float radius, Vector3 shade = {1, 1, 1}) {
        const auto base = static_cast<std::uint32_t>(mesh_->positions.size());
        const Vector3 corners[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const Vector3& corner : corners) {
            mesh_->positions.push_back(centre + corner * radius);
            mesh_->normals.push_back(corner);
            mesh_->colors.push_back(shade);
        }
        for (std::uint32_t i : {0u, 2u, 4u, 4u, 2u, 1u, 1u, 2u, 5u, 5u, 2u, 0u, 4u, 3u, 0u, 1u, 3u, 4u, 5u, 3u, 1u, 0u, 3u, 5u})
            mesh_->indices.push_back(base + i);
        return *this;
    }

    MeshHandle build() { return mesh_; }

private:
    std::shared_ptr<platform::MeshData> mesh_;
};

// Decorations stand on the floor 0.7 below their origin (the height the scatterer gives them).
constexpr float kFloor = -0.7f;

MeshHandle rockMesh(int variant) {
    ShapeMesh mesh("rock_" + std::to_string(variant));
    const float w = 0.8f + 0.2f * static_cast<float>(variant % 3);
    mesh.box({0, kFloor + 0.5f, 0}, {w, 0.6f, w * 0.8f}, {0.8f, 0.8f, 0.8f});
    if (variant % 2 == 1) mesh.box({w * 0.7f, kFloor + 0.3f, 0.3f}, {0.5f, 0.4f, 0.5f});
    return mesh.build();
}

MeshHandle coralMesh(int variant) {
    ShapeMesh mesh("coral_" + std::to_string(variant));
    mesh.box({0, kFloor + 0.2f, 0}, {0.6f, 0.2f, 0.6f}, {0.7f, 0.7f, 0.7f});
    const int branches = 3 + variant % 3;
    for (int b = 0; b < branches; ++b) {
        const float x = -0.4f + 0.8f * static_cast<float>(b) / static_cast<float>(branches - 1);
        const float height = 0.8f + 0.25f * static_cast<float>((b + variant) % 3);
        mesh.box({x, kFloor + 0.4f + height * 0.5f, 0.1f * static_cast<float>(b % 2)}, {0.09f, height * 0.5f, 0.09f});
        mesh.gem({x, kFloor + 0.4f + height, 0}, 0.16f);
    }
    return mesh.build();
}

MeshHandle weedMesh(int variant) {
    ShapeMesh mesh("weed_" + std::to_string(variant));
    const int blades = 4 + variant % 3;
    for (int b = 0; b < blades; ++b) {
        const float angle = 6.2831853f * static_cast<float>(b) / static_cast<float>(blades);
        const float height = 1.6f + 0.5f * static_cast<float>((b * 7 + variant) % 3);
        mesh.box({0.35f * std::cos(angle), kFloor + height * 0.5f, 0.35f * std::sin(angle)}, {0.05f, height * 0.5f, 0.14f});
    }
    return mesh.build();
}

MeshHandle shellMesh(int variant) {
    ShapeMesh mesh("shell_" + std::to_string(variant));
    mesh.box({0, kFloor + 0.08f, 0}, {0.45f, 0.08f, 0.38f}, {0.95f, 0.95f, 0.95f});
    mesh.box({0, kFloor + 0.2f, -0.1f}, {0.3f, 0.08f, 0.22f});
    if (variant % 2 == 1) mesh.gem({0.5f, kFloor + 0.15f, 0.4f}, 0.18f);
    return mesh.build();
}

MeshHandle pearlMesh() { return ShapeMesh("pearl").gem({0, 0, 0}, 0.5f).build(); }

MeshHandle schoolMesh() {
    ShapeMesh mesh("enemy_school");
    const Vector3 places[] = {{0, 0, 0.8f}, {-0.9f, 0.3f, 0}, {0.9f, -0.2f, 0.1f}, {-0.4f, -0.5f, -0.9f}, {0.5f, 0.5f, -0.8f}};
    for (const Vector3& at : places) {
        mesh.box(at, {0.15f, 0.25f, 0.45f});
        mesh.gem(at + Vector3(0, 0.08f, 0.45f), 0.07f, {1.0f, 0.25f, 0.2f});  // red eyes
    }
    return mesh.build();
}

MeshHandle sparkleMesh() {
    ShapeMesh mesh("pearl_sparkle");
    for (int i = 0; i < 6; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / 6.0f;
        mesh.gem({0.9f * std::cos(angle), 0.3f * static_cast<float>(i % 2), 0.9f * std::sin(angle)}, 0.12f);
    }
    return mesh.build();
}

platform::SkyboxHandle sky(const std::string& name, Vector3 top, Vector3 horizon, Vector3 bottom) {
    return std::make_shared<const platform::Skybox>(platform::Skybox{name, top, horizon, bottom});
}

struct DecorationLook {
    std::string name;
    MeshHandle mesh;
    Vector3 tint;
};

struct SetLook {
    std::string name;
    platform::SkyboxHandle skybox;
    std::vector<DecorationLook> decorations;
    Vector3 pearlTint;
    Vector3 enemyTint;
};

// Five places a player tells apart: a green kelp meadow, a bright coral garden, dark deep rocks, a
// teal shell bay and a sunlit reef.
SetLook setLook(int index) {
    switch (index) {
        case 0:
            return {"kelp meadow",
                    sky("sky_kelp", {0.05f, 0.25f, 0.15f}, {0.21f, 0.51f, 0.36f}, {0.03f, 0.12f, 0.08f}),
                    {{"weed_0", weedMesh(0), {0.25f, 0.65f, 0.25f}},
                     {"weed_1", weedMesh(1), {0.45f, 0.75f, 0.2f}},
                     {"rock_0", rockMesh(0), {0.45f, 0.55f, 0.4f}}},
                    {0.95f, 0.95f, 0.9f},
                    {0.25f, 0.3f, 0.2f}};
        case 1:
            return {"coral garden",
                    sky("sky_coral", {0.1f, 0.35f, 0.65f}, {0.31f, 0.63f, 0.84f}, {0.06f, 0.2f, 0.35f}),
                    {{"coral_0", coralMesh(0), {1.0f, 0.45f, 0.55f}},
                     {"coral_1", coralMesh(1), {1.0f, 0.6f, 0.25f}},
                     {"shell_0", shellMesh(0), {1.0f, 0.85f, 0.75f}}},
                    {1.0f, 0.8f, 0.85f},
                    {0.2f, 0.2f, 0.3f}};
        case 2:
            return {"deep rocks",
                    sky("sky_deep", {0.02f, 0.08f, 0.2f}, {0.18f, 0.38f, 0.59f}, {0.01f, 0.04f, 0.1f}),
                    {{"rock_1", rockMesh(1), {0.45f, 0.5f, 0.6f}},
                     {"rock_2", rockMesh(2), {0.35f, 0.38f, 0.45f}},
                     {"weed_2", weedMesh(2), {0.15f, 0.35f, 0.3f}}},
                    {0.75f, 0.85f, 1.0f},
                    {0.15f, 0.15f, 0.2f}};
        case 3:
            return {"shell bay",
                    sky("sky_bay", {0.0f, 0.3f, 0.3f}, {0.01f, 0.56f, 0.53f}, {0.0f, 0.15f, 0.15f}),
                    {{"shell_1", shellMesh(1), {0.95f, 0.8f, 0.65f}},
                     {"shell_2", shellMesh(2), {0.9f, 0.6f, 0.7f}},
                     {"coral_2", coralMesh(2), {0.3f, 0.8f, 0.75f}}},
                    {1.0f, 0.95f, 0.7f},
                    {0.3f, 0.2f, 0.15f}};
        default:
            return {"sunlit reef",
                    sky("sky_reef", {0.35f, 0.6f, 0.8f}, {0.31f, 0.63f, 0.84f}, {0.1f, 0.25f, 0.35f}),
                    {{"coral_3", coralMesh(3), {1.0f, 0.85f, 0.2f}},
                     {"coral_4", coralMesh(4), {0.7f, 0.4f, 0.9f}},
                     {"rock_3", rockMesh(3), {0.85f, 0.75f, 0.55f}}},
                    {0.8f, 1.0f, 0.95f},
                    {0.35f, 0.15f, 0.25f}};
    }
}

// ---- templates ---------------------------------------------------------------------------------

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

GameObject& decorationTemplate(platform::Scene& prefabs, GameObject& environment, const DecorationLook& look, int slot) {
    GameObject& made = prefabs.createObject(look.name, &environment);
    made.setLocalPosition({30.0f * static_cast<float>(slot), 0, 0});
    made.setTag("dec_par");
    made.addComponent<platform::Renderer>(look.mesh, material(look.name, look.tint));
    made.addComponent<decor>();
    addTriggerAround(made, *look.mesh);
    return made;
}

GameObject& environmentTemplate(platform::Scene& prefabs, const SetLook& look, int index) {
    GameObject& environment = prefabs.createObject("Environment_" + std::to_string(index));
    environment.setPosition({200.0f * static_cast<float>(index), kTemplateDepth, 0});
    for (std::size_t slot = 0; slot < look.decorations.size(); ++slot)
        decorationTemplate(prefabs, environment, look.decorations[slot], static_cast<int>(slot));
    return environment;
}

GameObject& enemyTemplate(platform::Scene& prefabs, const SetLook& look, int index) {
    GameObject& school = prefabs.createObject("school_" + std::to_string(index));
    school.setPosition({200.0f * static_cast<float>(index), kTemplateDepth, 100});
    school.setTag("enemy_par");
    school.addComponent<platform::Renderer>(schoolMesh(), material("school_" + std::to_string(index), look.enemyTint));
    school.addComponent<platform::SphereCollider>(1.4f, true);
    return school;
}

// The pickup effects shown where a pearl was taken.
std::vector<platform::Ref<GameObject>> pearlEffects(platform::Scene& prefabs) {
    std::vector<platform::Ref<GameObject>> effects;
    for (const char* name : {"perl_sparkle", "perl_sparkle_gold"}) {
        GameObject* effect = prefabs.findObject(name);
        if (!effect) {
            effect = &prefabs.createObject(name);
            effect->setPosition({0, kTemplateDepth, 300});
            const Vector3 color = std::string(name) == "perl_sparkle" ? Vector3(0.9f, 0.95f, 1.0f) : Vector3(1.0f, 0.9f, 0.5f);
            effect->addComponent<platform::Renderer>(sparkleMesh(), material(name, color, 0.8f, 1.0f));
        }
        effects.push_back(effect->ref());
    }
    return effects;
}

GameObject& pearlTemplate(platform::Scene& prefabs, const SetLook& look, int index) {
    GameObject& pearl = prefabs.createObject("perl_" + std::to_string(index));
    pearl.setPosition({200.0f * static_cast<float>(index), kTemplateDepth, 150});
    pearl.setTag("perl_par");
    pearl.addComponent<platform::Renderer>(pearlMesh(), material("perl_" + std::to_string(index), look.pearlTint, 1, 0.15f));
    pearl.addComponent<platform::AudioSource>();
    // A tall pillar: the pearl floats 3.7 over the tiles and the fish swims below it.
    auto& trigger = pearl.addComponent<platform::BoxCollider>(Vector3(1.8f, 4.4f, 1.8f), true);
    trigger.center = {0, -1.2f, 0};
    (void)pearlEffects(prefabs);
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
    platform::Scene& prefabs = scene.engine().prefabs();
    for (int index = 0; index < 5; ++index) {
        const std::string n = std::to_string(index);
        const SetLook look = setLook(index);
        environment.Environment.push_back(
            prefabOnce(prefabs, "Environment_" + n, [&]() -> GameObject& { return environmentTemplate(prefabs, look, index); }));
        environment.Enemies.push_back(
            prefabOnce(prefabs, "school_" + n, [&]() -> GameObject& { return enemyTemplate(prefabs, look, index); }));
        environment.Perls.push_back(
            prefabOnce(prefabs, "perl_" + n, [&]() -> GameObject& { return pearlTemplate(prefabs, look, index); }));
        environment.skyboxes.push_back(look.skybox);
    }
    return environment;
}

}  // namespace scenes
