#include "content/EnvironmentLook.h"

#include <array>
#include <cassert>
#include <memory>

#include "content/HexColor.h"
#include "content/MeshLibrary.h"

namespace content {
namespace {

using platform::Vector3;

struct Decor {
    Decoration kind;
    int variant;
    Vector3 tint;
};

struct SetPlan {
    const char* name;
    const char* fog;
    Vector3 surfaceLight;  // the sky's top blends the fog towards this
    Vector3 depths;        // and its bottom towards this
    std::vector<Decor> decorations;
    Vector3 floorTint, pearlTint, enemyTint;
};

std::string decorationName(Decoration kind, int variant) {
    const char* names[] = {"rock", "coral", "weed", "shell"};
    return std::string(names[static_cast<int>(kind)]) + "_" + std::to_string(variant);
}

const std::array<SetPlan, environmentCount>& plans() {
    // The fog texts are the level's; the rest is this game's choice of look for each colour.
    static const std::array<SetPlan, environmentCount> table{{
        {"kelp forest", "#35815B", {0.75f, 0.95f, 0.6f}, {0.03f, 0.12f, 0.08f},
         {{Decoration::Weed, 0, {1.0f, 1.0f, 1.0f}}, {Decoration::Weed, 1, {0.85f, 1.0f, 0.8f}}, {Decoration::Weed, 2, {1.0f, 0.95f, 0.75f}},
          {Decoration::Rock, 1, {0.8f, 0.9f, 0.8f}}, {Decoration::Rock, 3, {0.85f, 0.9f, 0.85f}}},
         {0.78f, 0.85f, 0.7f}, {1.0f, 0.97f, 0.88f}, {0.55f, 0.62f, 0.45f}},
        {"coral reef", "#4FA0D7", {0.7f, 0.95f, 1.0f}, {0.05f, 0.18f, 0.35f},
         {{Decoration::Coral, 0, {1.0f, 1.0f, 1.0f}}, {Decoration::Coral, 1, {1.0f, 1.0f, 1.0f}}, {Decoration::Coral, 2, {1.0f, 1.0f, 1.0f}},
          {Decoration::Shell, 0, {1.0f, 1.0f, 1.0f}}, {Decoration::Rock, 0, {1.0f, 0.95f, 0.9f}}},
         {1.0f, 0.97f, 0.92f}, {1.0f, 0.8f, 0.86f}, {0.62f, 0.38f, 0.55f}},
        {"dark volcanic", "#2D6097", {0.45f, 0.6f, 0.85f}, {0.05f, 0.03f, 0.06f},
         {{Decoration::Rock, 0, {0.4f, 0.36f, 0.38f}}, {Decoration::Rock, 2, {0.35f, 0.33f, 0.36f}}, {Decoration::Rock, 1, {0.45f, 0.38f, 0.36f}},
          {Decoration::Coral, 1, {0.9f, 0.35f, 0.2f}}},
         {0.38f, 0.35f, 0.38f}, {1.0f, 0.86f, 0.42f}, {0.85f, 0.28f, 0.2f}},
        {"shell beds", "#039088", {0.6f, 0.95f, 0.85f}, {0.0f, 0.15f, 0.18f},
         {{Decoration::Shell, 0, {1.0f, 1.0f, 1.0f}}, {Decoration::Shell, 1, {1.0f, 1.0f, 1.0f}}, {Decoration::Shell, 2, {1.0f, 1.0f, 1.0f}},
          {Decoration::Shell, 3, {1.0f, 0.9f, 0.85f}}, {Decoration::Weed, 3, {0.8f, 1.0f, 0.9f}}},
         {0.95f, 0.9f, 0.84f}, {0.82f, 0.9f, 1.0f}, {0.4f, 0.42f, 0.56f}},
        {"sandy rocks", "#4FA0D7", {1.0f, 0.96f, 0.78f}, {0.32f, 0.3f, 0.24f},
         {{Decoration::Rock, 0, {1.0f, 0.9f, 0.75f}}, {Decoration::Rock, 2, {0.95f, 0.85f, 0.7f}}, {Decoration::Rock, 3, {1.0f, 0.92f, 0.8f}},
          {Decoration::Shell, 2, {1.0f, 1.0f, 1.0f}}, {Decoration::Weed, 1, {0.9f, 0.95f, 0.7f}}},
         {1.0f, 0.95f, 0.85f}, {0.5f, 0.5f, 0.6f}, {0.55f, 0.45f, 0.35f}},
    }};
    return table;
}

EnvironmentLook makeLook(int index, const SetPlan& plan, const MeshLibrary& meshes) {
    EnvironmentLook look;
    look.index = index;
    look.name = plan.name;
    look.fogColorText = plan.fog;
    const auto fog = parseHexColor(plan.fog);
    assert(fog && "environment fog colours must be #RRGGBB");
    look.fogColor = fog.value_or(Vector3(0.2f, 0.45f, 0.6f));
    auto sky = std::make_shared<platform::Skybox>();
    sky->name = std::string("sky ") + plan.name;
    sky->horizon = look.fogColor;
    sky->top = glm::mix(look.fogColor, plan.surfaceLight, 0.55f);
    sky->bottom = glm::mix(look.fogColor, plan.depths, 0.6f);
    look.skybox = sky;
    for (const Decor& d : plan.decorations)
        look.decorations.push_back({decorationName(d.kind, d.variant), meshes.decoration(d.kind, d.variant), d.tint});
    look.floorTint = plan.floorTint;
    look.pearlTint = plan.pearlTint;
    look.enemyTint = plan.enemyTint;
    return look;
}

}  // namespace

const EnvironmentLook& environmentLook(int index) {
    static const std::array<EnvironmentLook, environmentCount> looks = [] {
        std::array<EnvironmentLook, environmentCount> built;
        for (int i = 0; i < environmentCount; ++i) built[i] = makeLook(i, plans()[i], MeshLibrary::shared());
        return built;
    }();
    return looks[static_cast<std::size_t>(((index % environmentCount) + environmentCount) % environmentCount)];
}

}  // namespace content
