/*
 * Lays out a patch of reef once, in the constructor, then draws it into a frame from nothing but
 * the time and fade passed in. The constructor leaves two lists: finished draws for what stands
 * still, and circle parameters for what swims. The frame step copies the first and turns the
 * second into positions and headings about the same centre the camera circles. It changes no
 * member, so earlier calls never affect the picture.
 */
#include "content/ui/MenuBackdrop.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "content/EnvironmentLook.h"
#include "content/FloorMeshes.h"
#include "content/MeshLibrary.h"
#include "content/Rng.h"

namespace content::ui {
namespace {

using platform::Color4;
using platform::Matrix4;
using platform::Vector3;

constexpr int kEnvironment = 1;  // the coral reef: the brightest set, the one a new player meets
constexpr std::uint32_t kSeed = 0x5EA5EAu;
constexpr int kDecorations = 160;
constexpr int kPearls = 7;
// At 40 units out this is 1.4 units a second, and a lap takes 6.2832 / 0.035, about 180 seconds.
constexpr float kDrift = 0.035f;  // radians a second round the reef
constexpr float kCameraRing = 40.0f;

// The last factor acts first: scale, then turn, then move, so the mesh's origin lands exactly on
// the given point.
Matrix4 placed(Vector3 at, float yawDegrees, float scale) {
    Matrix4 m = glm::translate(Matrix4(1.0f), at);
    m = glm::rotate(m, glm::radians(yawDegrees), Vector3(0, 1, 0));
    return glm::scale(m, Vector3(scale));
}

platform::MeshDraw draw(const platform::MeshHandle& mesh, const Matrix4& model, Vector3 tint, float emission = 0) {
    platform::MeshDraw d;
    d.mesh = mesh;
    d.model = model;
    d.tint = Color4(tint, 1.0f);
    d.emission = emission;
    return d;
}

}  // namespace

MenuBackdrop::MenuBackdrop() : environment_(kEnvironment) {
    const MeshLibrary& meshes = MeshLibrary::shared();
    const EnvironmentLook& look = environmentPalette(environment_);
    // Every random placement below takes its numbers from this one sequence, so adding, dropping
    // or reordering a draw rearranges everything placed after it.
    Rng rng(kSeed);
    still_.push_back(draw(meshes.seaBed(), Matrix4(1.0f), look.floorTint * 0.6f));
    still_.push_back(draw(meshes.sandTile(), Matrix4(1.0f), look.floorTint * Vector3(0.85f, 0.85f, 0.8f)));
    // The reef lies in a band along the camera's path, with kelp from the next set among it.
    std::vector<const DecorationLook*> kinds;
    for (const DecorationLook& d : look.decorations) kinds.push_back(&d);
    for (const DecorationLook& d : environmentPalette(0).decorations) kinds.push_back(&d);
    for (int i = 0; i < kDecorations && !kinds.empty(); ++i) {
        const DecorationLook& decoration =
            *kinds[static_cast<std::size_t>(rng.rangeInt(0, static_cast<int>(kinds.size())))];
        const float angle = rng.range(0, 6.2832f);
        const float side = rng.range(0, 1) < 0.5f ? -1.0f : 1.0f;
        // Crowds the pieces towards the ring but keeps their origins at least 3 off the camera's
        // path: a draw of 0.25 gives 0.125 * 30 = 3.75, so the piece stands at 46.75 or 33.25.
        const float distance = kCameraRing + side * (3.0f + std::pow(rng.range(0, 1), 1.5f) * 30.0f);
        const float x = std::cos(angle) * distance, z = std::sin(angle) * distance;
        // One draw a declaration: a call's arguments are evaluated in the order each compiler picks.
        const float scale = rng.range(2.0f, 4.5f), turn = rng.range(0, 360);
        still_.push_back(draw(decoration.mesh, placed({x, sandHeight(x, z), z}, turn, scale), decoration.tint));
    }
    for (int i = 0; i < kPearls; ++i) {
        const float angle = rng.range(0, 6.2832f), distance = kCameraRing + rng.range(-14, 14);
        const float x = std::cos(angle) * distance, z = std::sin(angle) * distance;
        still_.push_back(draw(meshes.pearl(), placed({x, sandHeight(x, z) + 0.6f, z}, rng.range(0, 360), 1.6f),
                              look.pearlTint, 0.6f));
    }
    // A few of the player's kind, and two schools keeping their distance.
    const Vector3 fishTints[] = {
        {1, 1, 1}, {1.0f, 0.85f, 0.6f}, {0.7f, 0.9f, 1.0f}, {1.0f, 0.75f, 0.85f}, {0.85f, 1.0f, 0.75f}};
    // Initialisers in braces are evaluated left to right, so these several draws keep their order,
    // unlike arguments in a call's parentheses. Odd and even fish circle opposite ways.
    for (int i = 0; i < 8; ++i)
        swimmers_.push_back({meshes.fish(), Color4(fishTints[i % 5], 1), kCameraRing + rng.range(-10, 12),
                             rng.range(2.5f, 6), rng.range(0.12f, 0.22f) * (i % 2 ? 1.0f : -1.0f),
                             rng.range(0, 6.2832f), rng.range(1.6f, 2.6f)});
    for (int i = 0; i < 2; ++i)
        swimmers_.push_back({meshes.enemySchool(), Color4(look.enemyTint, 1),
                             rng.range(kCameraRing + 35, kCameraRing + 55), rng.range(4, 8), 0.06f,
                             rng.range(0, 6.2832f), 2.0f});
}

void MenuBackdrop::fill(platform::RenderFrame& frame, float time, float fadeIn) const {
    const EnvironmentLook& look = environmentPalette(environment_);
    frame.meshes.clear();
    // On this path the camera and light stay as the frame had them, and no veil is added.
    if (fadeIn <= 0.0f) {
        frame.fog.enabled = false;
        frame.skybox = nullptr;
        frame.clearColor = look.fogColor;
        return;
    }
    // Goes in at the front so the items already listed draw over it. It has the clear colour's
    // hue, so the fade carries on smoothly from the zero case: 0.25 gives a veil of alpha 0.75.
    if (fadeIn < 1.0f)
        frame.ui.insert(frame.ui.begin(),
                        platform::uiRect(0, 0, static_cast<float>(frame.width), static_cast<float>(frame.height),
                                         Color4(look.fogColor, 1.0f - fadeIn)));
    frame.fog.enabled = true;
    frame.fog.color = look.fogColor;
    frame.fog.start = 15.0f;
    frame.fog.end = 120.0f;
    frame.skybox = look.skybox;
    frame.clearColor = look.fogColor;
    frame.light = platform::Lighting{};

    // Round the reef, gently rising and sinking, looking ahead and a little outwards and down.
    const float a = time * kDrift;
    const Vector3 eye{std::cos(a) * kCameraRing, 4.5f + 1.0f * std::sin(time * 0.21f), std::sin(a) * kCameraRing};
    const Vector3 ahead{-std::sin(a), 0, std::cos(a)};
    const Vector3 outwards{std::cos(a), 0, std::sin(a)};
    frame.camera = platform::CameraView{};
    frame.camera.eye = eye;
    frame.camera.target = eye + ahead * 12.0f + outwards * 2.0f + Vector3(0, -1.1f, 0);
    frame.camera.fieldOfView = 55.0f;

    frame.meshes.insert(frame.meshes.end(), still_.begin(), still_.end());
    for (const Swimmer& s : swimmers_) {
        const float angle = s.phase + time * s.speed;
        const Vector3 at{std::cos(angle) * s.radius, s.height + 0.6f * std::sin(time * 0.9f + s.phase),
                         std::sin(angle) * s.radius};
        // Heading along the circle: its tangent, turned with the direction of travel.
        const float sign = s.speed >= 0 ? 1.0f : -1.0f;
        // A negative speed runs the angle backwards; without the flip those fish would swim tail
        // first.
        const Vector3 heading{-std::sin(angle) * sign, 0, std::cos(angle) * sign};
        // Passing x before z makes yaw 0 face +z, the way the mesh must point before turning. The
        // phase keeps the 8 degree wag out of step between fish.
        const float yaw = glm::degrees(std::atan2(heading.x, heading.z)) + 8.0f * std::sin(time * 5.0f + s.phase);
        platform::MeshDraw d = draw(s.mesh, placed(at, yaw, s.scale), Vector3(s.tint));
        frame.meshes.push_back(std::move(d));
    }
}

}  // namespace content::ui
