#include "content/EnvironmentLook.h"

#include <array>
#include <cassert>
#include <cmath>
#include <memory>
#include <mutex>

#include "content/FloorMeshes.h"
#include "content/HexColor.h"
#include "content/MeshLibrary.h"
#include "content/PickupMeshes.h"

namespace content {
namespace {

using platform::Vector3;

// A decoration slot: the footprint that the overlap rule sees (kind and variant of the plain
// decoration mesh, kept as it always was) and what is drawn there.
struct Decor {
    Decoration kind;
    int variant;
    Vector3 tint;
    int hero = -1;  // a Hero kind drawn in its place, or -1 for the plain mesh
    int heroVariant = 0;
    float sway = 0.0f;
    bool vent = false;
};

struct SetPlan {
    const char* name;
    const char* fog;
    Vector3 surfaceLight;  // the sky's top blends the fog towards this
    Vector3 depths;        // and its bottom towards this
    std::vector<Decor> decorations;
    Vector3 pearlTint, pearlGlow, enemyTint;
    platform::WaterLook water;
};

std::string decorationName(Decoration kind, int variant) {
    const char* names[] = {"rock", "coral", "weed", "shell"};
    return std::string(names[static_cast<int>(kind)]) + "_" + std::to_string(variant);
}

platform::WaterLook water(float fogStart, float fogEnd, Vector3 fogShift, Vector3 caustics, float ripples,
                          Vector3 shaft, Vector3 snow, int snowCount, Vector3 bubbles, Vector3 rim, Vector3 light) {
    return {fogStart, fogEnd, fogShift, caustics, ripples, shaft, snow, snowCount, bubbles, rim, light};
}

constexpr int kKelp = static_cast<int>(Hero::Kelp), kReef = static_cast<int>(Hero::Reef),
              kVent = static_cast<int>(Hero::Vent), kShellBed = static_cast<int>(Hero::ShellBed),
              kBoulders = static_cast<int>(Hero::Boulders);

const std::array<SetPlan, environmentCount>& plans() {
    // The fog texts are the level's; the rest is this game's choice of look for each place. Pearls
    // glow in an accent that the place's floor never has.
    static const std::array<SetPlan, environmentCount> table{{
        // The first place a player sees: a deep green forest of tall stands over dark, mossy
        // ground, the light dimmed so that the caustics and the fish stand out against it.
        {"kelp forest",
         "#35815B",
         {0.8f, 1.0f, 0.62f},
         {0.0f, 0.06f, 0.05f},
         {{Decoration::Weed, 0, {1.0f, 1.0f, 1.0f}, kKelp, 0, 0.012f},
          {Decoration::Weed, 1, {0.95f, 1.0f, 0.9f}, kKelp, 1, 0.012f},
          {Decoration::Weed, 2, {1.0f, 0.97f, 0.9f}, kKelp, 2, 0.012f},
          {Decoration::Rock, 1, {1.0f, 1.0f, 0.95f}, kKelp, 3, 0.012f},
          {Decoration::Rock, 3, {0.85f, 0.9f, 0.85f}}},
         {1.0f, 0.97f, 0.95f},
         {1.0f, 0.55f, 0.88f},
         {0.55f, 0.62f, 0.45f},
         water(8, 90, {-0.05f, -0.07f, -0.02f}, {0.26f, 0.3f, 0.14f}, 0.35f, {0.34f, 0.38f, 0.18f},
               {0.3f, 0.36f, 0.24f}, 650, {0.45f, 0.55f, 0.45f}, {0.3f, 0.4f, 0.26f}, {0.78f, 0.82f, 0.74f})},
        {"coral reef",
         "#4FA0D7",
         {0.75f, 0.97f, 1.0f},
         {0.03f, 0.12f, 0.34f},
         {{Decoration::Coral, 0, {1.0f, 1.0f, 1.0f}, kReef, 0},
          {Decoration::Coral, 1, {1.0f, 1.0f, 1.0f}, kReef, 1},
          {Decoration::Coral, 2, {1.0f, 1.0f, 1.0f}, kReef, 2},
          {Decoration::Shell, 0, {1.0f, 1.0f, 1.0f}, kReef, 3},
          {Decoration::Rock, 0, {1.0f, 0.95f, 0.9f}, -1, 0, 0.0f}},
         {1.0f, 0.92f, 0.96f},
         {1.0f, 0.78f, 0.3f},
         {0.62f, 0.38f, 0.55f},
         water(24, 150, {0.0f, 0.0f, 0.0f}, {0.18f, 0.22f, 0.26f}, 0.35f, {0.2f, 0.26f, 0.3f}, {0.28f, 0.32f, 0.34f},
               400, {0.5f, 0.6f, 0.7f}, {0.22f, 0.32f, 0.42f}, {0.8f, 0.83f, 0.88f})},
        {"dark volcanic",
         "#2D6097",
         {0.4f, 0.52f, 0.8f},
         {0.03f, 0.01f, 0.03f},
         {{Decoration::Rock, 0, {1.0f, 1.0f, 1.0f}, kVent, 0, 0.0f, true},
          {Decoration::Rock, 2, {1.0f, 1.0f, 1.0f}, kVent, 1, 0.0f, true},
          {Decoration::Rock, 1, {0.45f, 0.4f, 0.4f}},
          {Decoration::Coral, 1, {1.0f, 1.0f, 1.0f}, kVent, 2, 0.0f, true}},
         {0.9f, 0.97f, 1.0f},
         {0.35f, 0.9f, 1.0f},
         {0.9f, 0.3f, 0.2f},
         water(8, 85, {-0.08f, -0.12f, -0.14f}, {0.08f, 0.1f, 0.16f}, 0.1f, {0.08f, 0.1f, 0.18f}, {0.3f, 0.26f, 0.24f},
               700, {0.55f, 0.55f, 0.6f}, {0.24f, 0.3f, 0.45f}, {1.0f, 1.0f, 1.0f})},
        // Blue-grey sand: the pink of the pearls' shells is theirs alone.
        {"shell beds",
         "#039088",
         {0.6f, 0.98f, 0.85f},
         {0.0f, 0.1f, 0.14f},
         {{Decoration::Shell, 0, {1.0f, 1.0f, 1.0f}, kShellBed, 0},
          {Decoration::Shell, 1, {1.0f, 1.0f, 1.0f}, kShellBed, 1},
          {Decoration::Shell, 2, {1.0f, 1.0f, 1.0f}, kShellBed, 2},
          {Decoration::Shell, 3, {1.0f, 0.9f, 0.85f}, kShellBed, 3},
          {Decoration::Weed, 3, {0.8f, 1.0f, 0.9f}, -1, 0, 0.06f}},
         {0.96f, 0.9f, 1.0f},
         {1.0f, 0.6f, 0.85f},
         {0.4f, 0.42f, 0.56f},
         water(16, 120, {0.0f, -0.02f, 0.0f}, {0.16f, 0.24f, 0.22f}, 0.35f, {0.16f, 0.24f, 0.22f},
               {0.28f, 0.34f, 0.32f}, 500, {0.5f, 0.65f, 0.6f}, {0.26f, 0.4f, 0.36f}, {0.76f, 0.8f, 0.8f})},
        // Pale grey sand, no yellow in it: the orange fish and the golden star keep their colour.
        {"sandy rocks",
         "#4FA0D7",
         {1.0f, 0.95f, 0.72f},
         {0.22f, 0.22f, 0.2f},
         {{Decoration::Rock, 0, {1.0f, 1.0f, 1.0f}, kBoulders, 0},
          {Decoration::Rock, 2, {1.0f, 1.0f, 1.0f}, kBoulders, 1},
          {Decoration::Rock, 3, {1.0f, 1.0f, 1.0f}, kBoulders, 2},
          {Decoration::Shell, 2, {1.0f, 1.0f, 1.0f}, kBoulders, 3},
          {Decoration::Weed, 1, {0.9f, 0.95f, 0.7f}, -1, 0, 0.06f}},
         {1.0f, 1.0f, 1.0f},
         {0.35f, 1.0f, 0.8f},
         {0.55f, 0.45f, 0.35f},
         water(20, 135, {0.08f, 0.05f, -0.12f}, {0.24f, 0.22f, 0.17f}, 0.55f, {0.22f, 0.22f, 0.18f},
               {0.34f, 0.32f, 0.26f}, 450, {0.6f, 0.65f, 0.65f}, {0.2f, 0.3f, 0.4f}, {0.8f, 0.79f, 0.76f})},
    }};
    return table;
}

struct Perceived {
    float lightness, chroma, hue;  // hue in degrees
};

Perceived perceived(const Vector3& srgb) {
    const auto linear = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    const float r = linear(srgb.r), g = linear(srgb.g), b = linear(srgb.b);
    const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
    const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
    const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
    const float a = 1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s;
    const float yb = 0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s;
    const float hue = std::atan2(yb, a) * 57.29578f;
    return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s, std::hypot(a, yb),
            hue < 0.0f ? hue + 360.0f : hue};
}

int wrapped(int index) { return ((index % environmentCount) + environmentCount) % environmentCount; }

// Everything but the place's own meshes: only the shared library's meshes are asked for.
EnvironmentLook makePalette(int index, const SetPlan& plan, const MeshLibrary& meshes) {
    EnvironmentLook look;
    look.index = index;
    look.name = plan.name;
    look.fogColorText = plan.fog;
    const auto fog = parseHexColor(plan.fog);
    assert(fog && "environment fog colours must be #RRGGBB");
    look.fogColor = fog.value_or(Vector3(0.2f, 0.45f, 0.6f));
    auto sky = std::make_shared<platform::Skybox>();
    sky->name = std::string("sky ") + plan.name;
    sky->water = plan.water;
    // The horizon is the fog as the renderer shades it here, so the fog melts into the sky.
    sky->horizon = glm::clamp(look.fogColor + plan.water.fogShift, Vector3(0.0f), Vector3(1.0f));
    sky->top = glm::mix(sky->horizon, plan.surfaceLight, 0.6f);
    sky->bottom = glm::mix(sky->horizon, plan.depths, 0.65f);
    sky->groundHidesBelowHorizon = true;  // the floor and the sea bed past it reach into the fog
    look.skybox = sky;
    for (const Decor& d : plan.decorations) {
        DecorationLook decoration{decorationName(d.kind, d.variant), meshes.decoration(d.kind, d.variant), d.tint};
        decoration.sway = d.sway;
        decoration.vent = d.vent;
        look.decorations.push_back(std::move(decoration));
    }
    look.pearlTint = plan.pearlTint;
    look.pearlGlow = plan.pearlGlow;
    look.enemyTint = plan.enemyTint;
    look.floorColors = floorColors(index);
    look.accents = pickupAccents();
    look.accents.push_back(plan.pearlGlow);
    return look;
}

// The palette with what is drawn: the hero pieces in their slots and the place's sand tile.
EnvironmentLook withPlaceMeshes(EnvironmentLook look, const SetPlan& plan, const MeshLibrary& meshes) {
    for (std::size_t slot = 0; slot < plan.decorations.size(); ++slot) {
        const Decor& d = plan.decorations[slot];
        DecorationLook& decoration = look.decorations[slot];
        decoration.visual = d.hero >= 0 ? meshes.hero(static_cast<Hero>(d.hero), d.heroVariant) : decoration.mesh;
    }
    look.floorMesh = meshes.floorTile(look.index);
    return look;
}

}  // namespace

bool standsOutOn(const Vector3& accent, const Vector3& floor) {
    const Perceived a = perceived(glm::clamp(accent, Vector3(0.0f), Vector3(1.0f)));
    const Perceived f = perceived(glm::clamp(floor, Vector3(0.0f), Vector3(1.0f)));
    const float hueApart = std::fabs(std::remainder(a.hue - f.hue, 360.0f));
    return f.chroma < 0.03f || hueApart >= 60.0f || std::fabs(a.lightness - f.lightness) >= 0.25f;
}

const EnvironmentLook& environmentPalette(int index) {
    static const std::array<EnvironmentLook, environmentCount> palettes = [] {
        std::array<EnvironmentLook, environmentCount> built;
        for (int i = 0; i < environmentCount; ++i) built[i] = makePalette(i, plans()[i], MeshLibrary::shared());
        return built;
    }();
    return palettes[static_cast<std::size_t>(wrapped(index))];
}

const EnvironmentLook& environmentLook(int index) {
    struct Slot {
        std::once_flag once;
        EnvironmentLook look;
    };
    static std::array<Slot, environmentCount> slots;  // each filled once, then never changed
    const int set = wrapped(index);
    Slot& slot = slots[static_cast<std::size_t>(set)];
    std::call_once(slot.once,
                   [&] { slot.look = withPlaceMeshes(environmentPalette(set), plans()[set], MeshLibrary::shared()); });
    return slot.look;
}

}  // namespace content
