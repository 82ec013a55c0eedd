#include "scenes/LevelPlayContent.h"

#include <memory>
#include <string>

#include "ADDITIONAL/PerlBeh.h"
#include "Bonus.h"
#include "CameraFollow.h"
#include "Enemy.h"
#include "Movement.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace scenes {

using platform::GameObject;
using platform::Vector3;

namespace {

constexpr float kSwimHeight = 1.5f;  // the fish and the power-ups float this far over the sea bed

// A small octahedron standing in for a model until the generated meshes are wired in.
platform::MeshHandle placeholderMesh(const std::string& name, const Vector3& color, float radius) {
    auto mesh = std::make_shared<platform::MeshData>();
    mesh->name = name;
    const Vector3 corners[] = {{radius, 0, 0}, {-radius, 0, 0}, {0, radius, 0},
                               {0, -radius, 0}, {0, 0, radius}, {0, 0, -radius}};
    for (const Vector3& corner : corners) {
        mesh->positions.push_back(corner);
        mesh->normals.push_back(corner / radius);
        mesh->colors.push_back(color);
    }
    mesh->indices = {0, 2, 4, 4, 2, 1, 1, 2, 5, 5, 2, 0, 4, 3, 0, 1, 3, 4, 5, 3, 1, 0, 3, 5};
    return mesh;
}

platform::MaterialHandle material(const std::string& name, const Vector3& color, float emission = 0.0f) {
    return std::make_shared<const platform::Material>(platform::Material{name, color, 1.0f, emission});
}

void addLook(GameObject& object, const std::string& name, const Vector3& color, float radius) {
    object.addComponent<platform::Renderer>(placeholderMesh(name, {1, 1, 1}, radius), material(name, color, 0.2f));
}

GameObject& buildFish(platform::Scene& scene) {
    GameObject& player = scene.createObject("Player");
    player.setTag("Player");
    player.setPosition({0, kSwimHeight, 0});
    GameObject& model = scene.createObject("FishModel", &player);  // the first child blinks
    addLook(model, "fish", {1.0f, 0.55f, 0.15f}, 0.6f);
    player.addComponent<platform::SphereCollider>(0.8f, true);
    player.addComponent<Movement>();
    return player;
}

// Power-ups stand ahead of the fish's start, left and right of its first heading, each spinning.
GameObject& buildPowerUp(platform::Scene& scene, const std::string& name, const Vector3& at, const Vector3& color,
                         GameObject* parent = nullptr) {
    GameObject& powerUp = scene.createObject(name, parent);
    if (parent)
        powerUp.setLocalPosition(at);
    else
        powerUp.setPosition(at);
    addLook(powerUp, name, color, 0.7f);
    if (!parent) powerUp.addComponent<PerlBeh>();
    return powerUp;
}

void buildPowerUps(platform::Scene& scene) {
    buildPowerUp(scene, "heart", {-12, kSwimHeight, 60}, {0.95f, 0.2f, 0.3f});
    buildPowerUp(scene, "clock", {14, kSwimHeight, 110}, {0.95f, 0.85f, 0.3f});
    buildPowerUp(scene, "mask", {-10, kSwimHeight, 170}, {0.6f, 0.3f, 0.85f});
    GameObject& star = buildPowerUp(scene, "star", {12, kSwimHeight, 230}, {1.0f, 0.8f, 0.1f});
    buildPowerUp(scene, "star2", {0, 0, 0.1f}, {1.0f, 0.95f, 0.6f}, &star);  // the halo around it
}

void buildSounds(platform::Scene& scene) {
    scene.createObject("bonussnd").addComponent<platform::AudioSource>();
    scene.createObject("tum").addComponent<platform::AudioSource>();
}

void buildCamera(platform::Scene& scene, GameObject& fish) {
    GameObject& camera = scene.createObject("Main Camera");
    camera.setPosition(fish.position() + Vector3(0, 5, -10));
    camera.lookAt(fish.position());
    camera.addComponent<platform::Camera>();
    camera.addComponent<CameraFollow>().target = fish.ref();
}

}  // namespace

void buildLevelPlay(platform::Scene& scene) {
    GameObject& fish = buildFish(scene);
    buildPowerUps(scene);
    buildSounds(scene);
    scene.createObject("Bonus").addComponent<Bonus>();
    scene.createObject("Enemies").addComponent<Enemy>();
    buildCamera(scene, fish);
}

}  // namespace scenes
