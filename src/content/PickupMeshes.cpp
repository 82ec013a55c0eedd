#include "content/PickupMeshes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/MeshBuilder.h"

namespace content {
namespace {

constexpr float pi = 3.14159265358979f;
using platform::Matrix4;

// The pickups' own colours: accents that no place's floor wears, so a pickup always stands out.
const Vector3 kShell(0.86f, 0.16f, 0.52f), kCrest(1.0f, 0.5f, 0.74f);
const Vector3 kHeart(0.9f, 0.08f, 0.14f), kClock(0.85f, 0.12f, 0.1f), kMask(0.45f, 0.12f, 0.6f),
    kGold(1.0f, 0.82f, 0.15f);

// A closed "pillow" between an outer and an inner contour (both functions of the same angle
// parameter t in 0..1): front and back bulge by `depth` in the middle and meet at both contours.
// With an inner contour squeezed to a point the pillow has no hole.
void addPillow(MeshBuilder& builder, const std::function<Vector2(float)>& outer,
               const std::function<Vector2(float)>& inner, float depth, int rows, int columns, const ColorFn& color,
               bool hole) {
    for (const float side : {1.0f, -1.0f}) {
        SurfaceGrid grid;
        grid.rows = rows;
        grid.columns = columns;
        grid.wrapColumns = true;
        grid.position = [=](float u, float v) {
            const Vector2 p = glm::mix(outer(v), inner(v), u);
            // A hole's rim is flat again; without one the middle is the highest point.
            const float bulge = hole ? std::sin(pi * u) : std::sqrt(std::max(0.0f, 1.0f - (1.0f - u) * (1.0f - u)));
            return Vector3(p, side * depth * bulge);
        };
        grid.outward = [side](float, float, const Vector3&) { return Vector3(0, 0, side); };
        grid.color = color;
        builder.addSurface(grid);
    }
}

// The heart (x² + y² - 1)³ = x² y³, sampled evenly by angle about the origin (it is star-shaped
// about it), scaled to about one unit; t = 0 points right, the dip is at t = 0.25.
Vector2 heartCurve(float t) {
    const float a = t * 2.0f * pi;
    const float c = std::cos(a), s = std::sin(a);
    const auto inside = [=](float r) {
        return std::pow(r * r - 1.0f, 3.0f) - std::pow(r, 5.0f) * c * c * s * s * s < 0.0f;
    };
    float low = 0.0f, high = 0.01f;
    while (inside(high) && high < 2.0f) low = high, high += 0.01f;
    for (int i = 0; i < 20; ++i) {
        const float middle = 0.5f * (low + high);
        (inside(middle) ? low : high) = middle;
    }
    const float r = 0.5f * (low + high) * 0.42f;
    return Vector2(r * c, r * s - 0.05f);
}

// The pearl's clam: two ribbed valves on a hinge, in colours no place's floor has (the pickups'
// accent), so that it reads as a pearl anywhere. The pearl sits at the origin, where its halo is.
constexpr float kPearlRadius = 0.22f;
constexpr float kValveLength = 0.8f;  // from the hinge to the front of the rim
constexpr float kValveDepth = 0.2f;   // how far a valve bulges out of its rim's plane
constexpr float kValveWall = 0.035f;  // the shell's thickness
constexpr int kRibs = 6;
constexpr float kRimY = -0.08f;  // the lower valve's rim, the pearl resting in its hollow
constexpr float kHingeZ = -0.32f;
constexpr float kOpening = 1.1f;  // radians the upper valve stands open

// A point of one valve in its own frame: the hinge at the origin, the rim in the plane y = 0 and
// reaching out towards +z, the bulge towards +y. r runs from the hinge (0) to the rim (1), v across
// the fan (0..1); the inner face lies a wall's thickness under the outer one, meeting it at the hinge.
Vector3 valvePoint(float r, float v, bool inner) {
    const float a = (v - 0.5f) * pi;
    const float rib = std::cos(2.0f * pi * kRibs * v);
    const float reach = kValveLength * std::pow(std::max(0.0f, std::cos(a)), 0.55f) * (1.0f + 0.03f * rib);
    const Vector3 flat = r * reach * Vector3(std::sin(a), 0.0f, std::cos(a));
    const float bulge = kValveDepth * std::pow(std::max(0.0f, std::sin(pi * std::pow(r, 0.7f))), 0.6f) *
                        std::sqrt(std::max(0.0f, std::cos(a))) * (1.0f + 0.12f * rib);
    const float wall = inner ? kValveWall * std::clamp(glm::length(flat) / 0.15f, 0.0f, 1.0f) : 0.0f;
    return flat + Vector3(0.0f, bulge - wall, 0.0f);
}

// One valve as a thin closed solid: the ribbed outside, the nacre inside and the lip between them.
void addValve(MeshBuilder& builder) {
    const Vector3 shell = kShell, crest = kCrest, nacre(1.0f, 0.8f, 0.92f), deep(0.78f, 0.55f, 0.88f);
    const Vector3 below(0.0f, -1.0f, kValveLength * 0.4f);  // under the bulge: the outside faces away from it
    const auto ribbed = [=](const SurfacePoint& p) {
        const float rib = 0.5f + 0.5f * std::cos(2.0f * pi * kRibs * p.v);
        return glm::mix(shell, crest, rib * (0.35f + 0.5f * p.u));
    };
    const auto face = [&](bool inner) {
        SurfaceGrid grid;
        grid.rows = 3;
        grid.columns = 2 * kRibs;  // a crest and a trough per rib
        grid.position = [inner](float u, float v) { return valvePoint(u, v, inner); };
        grid.outward = [inner, below](float, float, const Vector3& p) { return inner ? below - p : p - below; };
        grid.color = inner ? ColorFn([=](const SurfacePoint& p) { return glm::mix(deep, nacre, 0.3f + 0.7f * p.u); })
                           : ColorFn(ribbed);
        builder.addSurface(grid);
    };
    face(false);
    face(true);
    SurfaceGrid lip;
    lip.rows = 1;
    lip.columns = 2 * kRibs;
    lip.position = [](float u, float v) { return valvePoint(1.0f, v, u > 0.5f); };
    lip.outward = [](float, float v, const Vector3&) {
        // Square to the rim's outline; the outline runs from the left round the front to the right.
        const Vector3 along =
            valvePoint(1.0f, std::min(v + 0.01f, 1.0f), false) - valvePoint(1.0f, std::max(v - 0.01f, 0.0f), false);
        return Vector3(-along.z, 0.0f, along.x);
    };
    lip.color = solid(crest);
    builder.addSurface(lip);
}

}  // namespace

platform::MeshHandle makePearl() {
    MeshBuilder builder("pearl");
    // The clam's lower valve holds the pearl; the upper one stands open behind it on the hinge.
    const Matrix4 hinge = glm::translate(Matrix4(1.0f), Vector3(0.0f, kRimY, kHingeZ));
    builder.setTransform(hinge * glm::scale(Matrix4(1.0f), Vector3(1.0f, -1.0f, 1.0f)));
    addValve(builder);
    builder.setTransform(hinge * glm::rotate(Matrix4(1.0f), -kOpening, Vector3(1, 0, 0)));
    addValve(builder);
    builder.resetTransform();
    builder.addEllipsoid(Vector3(0.0f), Vector3(kPearlRadius), 6, 10, [](const SurfacePoint& p) {
        // Nacre: near white, a little pink towards the light and blue away from it.
        const float light = glm::clamp(glm::dot(p.normal, glm::normalize(Vector3(0.4f, 0.8f, 0.45f))), -1.0f, 1.0f);
        return glm::mix(Vector3(0.86f, 0.9f, 0.98f), Vector3(1.0f, 0.95f, 0.93f), 0.5f + 0.5f * light);
    });
    return builder.build();
}

platform::MeshHandle makeHeart() {
    MeshBuilder builder("heart");
    const Vector3 red = kHeart, light(1.0f, 0.45f, 0.5f);
    addPillow(
        builder, heartCurve, [](float) { return Vector2(0.0f, -0.05f); }, 0.2f, 8, 40,
        [=](const SurfacePoint& p) {
            // A highlight on the upper left lobe makes it read as a rounded heart.
            const float spot =
                glm::clamp(1.0f - glm::length(Vector2(p.position) - Vector2(-0.22f, 0.22f)) * 4.0f, 0.0f, 1.0f);
            return glm::mix(red, light, spot * 0.7f);
        },
        false);
    return builder.build();
}

platform::MeshHandle makeClock() {
    MeshBuilder builder("clock");
    const Vector3 rim = kClock, face(0.98f, 0.96f, 0.88f), ink(0.08f, 0.08f, 0.1f), brass(0.95f, 0.75f, 0.25f);
    const float radius = 0.36f, depth = 0.16f;
    const auto disc = [&](float discRadius, float z0, float z1, const Vector3& color) {
        builder.addTube([=](float u) { return Vector3(0.0f, 0.0f, z0 + (z1 - z0) * u); },
                        [=](float) { return Vector2(discRadius); }, 1, 28, true, true, solid(color));
    };
    disc(radius, -depth * 0.5f, depth * 0.5f, rim);
    disc(radius * 0.86f, depth * 0.5f - 0.005f, depth * 0.5f + 0.008f, face);
    // Hour marks, and the hands at ten past ten.
    const float front = depth * 0.5f + 0.008f;
    for (int hour = 0; hour < 12; ++hour) {
        const float a = hour * pi / 6.0f;
        builder.setTransform(glm::rotate(Matrix4(1.0f), a, Vector3(0, 0, 1)));
        builder.addBox(Vector3(0.0f, radius * 0.74f, front + 0.003f),
                       Vector3(0.012f, hour % 3 == 0 ? 0.04f : 0.022f, 0.004f), solid(ink));
    }
    const auto hand = [&](float angle, float length, float width) {
        builder.setTransform(glm::rotate(Matrix4(1.0f), angle, Vector3(0, 0, 1)));
        builder.addBox(Vector3(0.0f, length * 0.5f - 0.03f, front + 0.006f), Vector3(width, length * 0.5f, 0.004f),
                       solid(ink));
    };
    hand(pi / 3.0f, 0.17f, 0.02f);    // hour hand at ten
    hand(-pi / 3.0f, 0.24f, 0.013f);  // minute hand at two
    builder.resetTransform();
    // Two bells on top with a striker between them, and two feet.
    for (const float side : {-1.0f, 1.0f}) {
        const Vector3 bell(side * 0.24f, 0.34f, 0.0f);
        builder.setTransform(glm::translate(Matrix4(1.0f), bell) *
                             glm::rotate(Matrix4(1.0f), -side * 0.6f, Vector3(0, 0, 1)));
        builder.addEllipsoid(Vector3(0.0f), Vector3(0.13f, 0.09f, 0.12f), 6, 12, solid(brass));
        builder.setTransform(glm::translate(Matrix4(1.0f), Vector3(side * 0.22f, -0.38f, 0.0f)));
        builder.addEllipsoid(Vector3(0.0f), Vector3(0.06f, 0.07f, 0.06f), 5, 8, solid(brass));
    }
    builder.resetTransform();
    builder.addEllipsoid(Vector3(0.0f, 0.42f, 0.0f), Vector3(0.045f), 5, 8, solid(brass));
    builder.addEllipsoid(Vector3(0.0f, 0.0f, front + 0.01f), Vector3(0.025f, 0.025f, 0.01f), 4, 8, solid(ink));
    return builder.build();
}

platform::MeshHandle makeMask() {
    MeshBuilder builder("mask");
    const Vector3 purple = kMask, gold(1.0f, 0.8f, 0.25f);
    const ColorFn color = [=](const SurfacePoint& p) {
        // Gold trim along both rims, purple between.
        const float trim = std::min(p.u, 1.0f - p.u);
        return trim < 0.25f ? gold : purple;
    };
    for (const float side : {-1.0f, 1.0f}) {
        // One half: an eye ring whose outer rim flares up into a wing away from the nose.
        const auto outer = [side](float t) {
            const float a = t * 2.0f * pi;
            const float wing = 0.35f * std::pow(std::max(0.0f, std::cos(a - 0.6f)), 4.0f);
            return Vector2(side * 0.2f + side * 0.24f * std::cos(a) * (1.0f + wing),
                           0.15f * std::sin(a) * (1.0f + wing * 1.6f));
        };
        const auto inner = [side](float t) {
            const float a = t * 2.0f * pi;
            return Vector2(side * 0.2f + side * 0.11f * std::cos(a), 0.02f + 0.065f * std::sin(a));
        };
        builder.setTransform(glm::rotate(Matrix4(1.0f), side * 0.3f, Vector3(0, 1, 0)));
        addPillow(builder, outer, inner, 0.035f, 5, 28, color, true);
    }
    builder.resetTransform();
    return builder.build();
}

platform::MeshHandle makeStar() {
    MeshBuilder builder("star");
    const Vector3 gold = kGold, deep(0.95f, 0.55f, 0.05f);
    std::vector<Vector3> rim;
    for (int i = 0; i < 10; ++i) {
        const float a = pi / 2.0f + i * pi / 5.0f;
        const float r = i % 2 == 0 ? 0.5f : 0.21f;
        rim.emplace_back(r * std::cos(a), r * std::sin(a), 0.0f);
    }
    const ColorFn color = [=](const SurfacePoint& p) {
        return glm::mix(deep, gold, glm::clamp(p.normal.y * 0.5f + 0.6f, 0.0f, 1.0f));
    };
    for (const float side : {1.0f, -1.0f}) {
        const Vector3 apex(0.0f, 0.0f, side * 0.16f);
        for (int i = 0; i < 10; ++i) {
            const Vector3& a = rim[i];
            const Vector3& b = rim[(i + 1) % 10];
            if (side > 0)
                builder.addFlatTriangle(apex, a, b, color);
            else
                builder.addFlatTriangle(apex, b, a, color);
        }
    }
    return builder.build();
}

platform::MeshHandle makeStarHalo() {
    MeshBuilder builder("star_halo");
    SurfaceGrid torus;
    torus.rows = 48;
    torus.columns = 6;
    torus.wrapRows = true;
    torus.wrapColumns = true;
    const float ring = 0.62f, thickness = 0.03f;
    torus.position = [=](float u, float v) {
        const float a = u * 2.0f * pi, b = v * 2.0f * pi;
        const float r = ring + thickness * std::cos(b);
        return Vector3(r * std::cos(a), r * std::sin(a), thickness * std::sin(b));
    };
    torus.outward = [=](float u, float, const Vector3& p) {
        const float a = u * 2.0f * pi;
        return p - Vector3(ring * std::cos(a), ring * std::sin(a), 0.0f);
    };
    torus.color = solid(Vector3(1.0f, 0.95f, 0.6f));
    builder.addSurface(torus);
    return builder.build();
}

std::vector<Vector3> pickupAccents() { return {kShell, kCrest, kHeart, kClock, kMask, kGold}; }

}  // namespace content
