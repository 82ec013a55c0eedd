#include "scenes/WorldContent.h"

#include <array>
#include <memory>
#include <string>

#include "GameSpace3.h"
#include "Global.h"
#include "LevelEnvironment.h"
#include "content/EnvironmentLook.h"
#include "content/FloorMeshes.h"
#include "content/MeshLibrary.h"
#include "content/SceneNames.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

namespace scenes {
namespace {

using platform::GameObject;
using platform::MeshHandle;
using platform::Vector3;

constexpr std::array<const char*, 6> kTiles{"Plane", "Plane2", "Plane3", "Plane4", "Plane5", "Plane6"};
constexpr float kTilePitch = content::sandTileSize;
constexpr float kTileHeight = 0.6f;  // where GameSpace3 lays the tiles
constexpr float kSandLevel = 0.0f;   // the visible sand, on which the decorations stand

platform::MaterialHandle material(const std::string& name, Vector3 color, float alpha = 1.0f, float emission = 0.0f) {
    return std::make_shared<const platform::Material>(platform::Material{name, color, alpha, emission});
}

// One shaft of light: a tall box from the sand up towards the surface (the shader fades its ends).
MeshHandle shaftMesh() {
    auto mesh = std::make_shared<platform::MeshData>();
    mesh->name = "light_shaft";
    const float half = 1.6f, height = 60.0f;
    const Vector3 corners[] = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
    for (int side = 0; side < 4; ++side) {
        const Vector3 a = corners[side], b = corners[(side + 1) % 4];
        const Vector3 normal = glm::normalize(Vector3(a.x + b.x, 0, a.z + b.z));
        const auto base = static_cast<std::uint32_t>(mesh->positions.size());
        for (const Vector3& p : {a, b, b + Vector3(0, height, 0), a + Vector3(0, height, 0)}) {
            mesh->positions.push_back(p);
            mesh->normals.push_back(normal);
            mesh->colors.push_back(Vector3(1));
        }
        mesh->indices.insert(mesh->indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    return mesh;
}

// ---- the scene objects -------------------------------------------------------------------------

// The sand is the floor of the level's environment set (the level number is chosen before the
// level scene is built), so each place has its own ground as well as its own fog.
static_assert(content::environmentCount == LevelEnvironment::kSetCount, "one look for each environment set");

const content::EnvironmentLook& levelLook() {
    return content::environmentLook(LevelEnvironment::SetIndex(Global::LEVEL_CURRENT()));
}

platform::MaterialHandle sandMaterial(const content::EnvironmentLook& look) {
    platform::Material sand{"sand", look.floorTint};
    sand.motion = platform::Motion::Floor;
    sand.anchor = true;
    return std::make_shared<const platform::Material>(std::move(sand));
}

// The tiles start in the first arrangement around the origin; LevelEnvironment lays them out again.
void buildTiles(platform::Scene& scene) {
    const content::EnvironmentLook& place = levelLook();
    const MeshHandle& sand = place.floorMesh ? place.floorMesh : content::MeshLibrary::shared().sandTile();
    const auto sandLook = sandMaterial(place);
    const std::array<Vector3, 6> start{{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {-1, 0, 1}, {-1, 0, 0}}};
    for (std::size_t t = 0; t < kTiles.size(); ++t) {
        GameObject& tile = scene.createObject(kTiles[t]);
        tile.setTag("plane1");
        tile.setPosition({start[t].x * kTilePitch, kTileHeight, start[t].z * kTilePitch});
        // The tile's own collider (the ray names the tile by it): a thin slab with its top at the sand,
        // for rays only, so that the decorations standing on it make no contacts with it.
        auto& slab = tile.addComponent<platform::BoxCollider>(Vector3(kTilePitch, 0.2f, kTilePitch), false);
        slab.raysOnly = true;
        slab.center = {0, kSandLevel - kTileHeight - 0.1f, 0};
        GameObject& look = scene.createObject("sand", &tile);
        look.setLocalPosition({0, kSandLevel - kTileHeight, 0});
        look.addComponent<platform::Renderer>(sand, sandLook);
    }
}

// Far below the tiles, so that no decoration ever reaches it (a decoration gives way to anything untagged).
void buildSeaBed(platform::Scene& scene) {
    GameObject& bed = scene.createObject("ground2");  // its mesh lies at the sea-bed depth already
    bed.addComponent<platform::Renderer>(content::MeshLibrary::shared().seaBed(), material("sea_bed", Vector3(1)));
    auto& slab = bed.addComponent<platform::BoxCollider>(Vector3(1500, 0.2f, 1500), false);
    slab.center = {0, content::seaBedDepth - 0.1f, 0};
}

// Slanting shafts of sunlight around the fish. Untagged, so the world shift leaves them where the
// fish always comes back to; they stand beyond the square the fish and its camera keep to.
void buildLightShafts(platform::Scene& scene) {
    GameObject& shafts = scene.createObject("sw_s");
    const MeshHandle mesh = shaftMesh();
    platform::Material light{"light_shaft", {1.0f, 0.97f, 0.8f}, 0.5f, 1.0f};
    light.motion = platform::Motion::Shaft;
    light.motionAmount = 3.0f;
    light.additive = true;
    const auto glow = std::make_shared<const platform::Material>(std::move(light));
    const std::array<Vector3, 6> places{
        {{-62, 0, 20}, {15, 0, 66}, {70, 0, -10}, {-25, 0, -64}, {52, 0, 50}, {-48, 0, -52}}};
    for (std::size_t i = 0; i < places.size(); ++i) {
        GameObject& shaft = scene.createObject("shaft", &shafts);
        shaft.setLocalPosition(places[i] + Vector3(0, kSandLevel, 0));
        shaft.setEulerAngles({14, 35.0f + 9.0f * static_cast<float>(i), 0});
        shaft.addComponent<platform::Renderer>(mesh, glow);
    }
}

}  // namespace

void buildWorld(platform::Scene& scene) {
    GameObject& scattered = scene.createObject("Scattered");  // untagged: its copies move, it does not
    buildTiles(scene);
    buildSeaBed(scene);
    if (!scene.findObject("BONUS")) scene.createObject("BONUS");  // level play puts the power-ups in it
    buildLightShafts(scene);

    // The scatterer rides on the fish: its position is the fish's.
    GameObject* fish = scene.findObject(content::names::kPlayer);
    if (!fish) {
        platform::engine().console().log(
            platform::LogLevel::warning, platform::tag::scene,
            "no object named 'Player' in '" + scene.name() +
                "': the GameSpace3 sits on an object of its own and the world will not follow a fish");
        fish = &scene.createObject("GameSpace3");
    }
    fish->addComponent<GameSpace3>().objParent = scattered.ref();
}

}  // namespace scenes
