/*
 * Builds the sea floor's decorations as procedural meshes, each fully determined by its seed. A
 * maker starts a builder and a random generator, then hands both to helpers that add stones,
 * branches, shells, stalks or chimneys. All parts draw from that one generator, so adding,
 * removing or reordering a draw reshapes everything after it. Remainders of the seed choose
 * palettes and most piece counts without spending a draw. The builder's transform is shared state
 * too: whoever sets it resets it before other parts are added. Heights are measured from floorY,
 * and many pieces start a little below it so that no gap shows at the sand.
 */
#include "content/DecorationMeshes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/MeshBuilder.h"
#include "content/Rng.h"

namespace content {
namespace {

constexpr float pi = 3.14159265358979f;
constexpr float floorY = decorationFloorY;
using platform::Matrix4;

std::string variantName(const char* kind, std::uint32_t seed) { return std::string(kind) + "_" + std::to_string(seed); }

// A cheap hash noise in -1..1 for colour speckle, stable for a position.
float speckle(const Vector3& p, std::uint32_t seed) {
    // Keeps the fraction of a large, fast-changing number and stretches it: h = 3.25 gives 0.25
    // and then -0.5. Because floor rounds down, a negative h works as well: -0.25 gives 0.75 and
    // then 0.5. The seed counts only modulo 1000, so 5 and 1005 speckle alike.
    const float h =
        std::sin(glm::dot(p, Vector3(12.9898f, 78.233f, 37.719f)) + static_cast<float>(seed % 1000) * 0.37f) *
        43758.547f;
    return 2.0f * (h - std::floor(h)) - 1.0f;
}

// Each draw is a declaration of its own, in the order GCC on x86-64 made them when they were a
// call's arguments (from the last): compilers pick that order as they like (clang, and GCC on
// arm64, from the first), and a decoration's trigger box is its mesh's extent, so seeded games
// differed between builds.
void addStone(MeshBuilder& builder, Rng& rng, const Vector3& base, float size, const Vector3& color, bool mossy,
              std::uint32_t seed) {
    const float depth = rng.range(0.7f, 1.1f), height = rng.range(0.5f, 0.85f), width = rng.range(0.8f, 1.2f);
    const Vector3 radii(size * width, size * height, size * depth);
    // A few soft bumps in random directions break up the ellipsoid.
    struct Bump {
        Vector3 direction;
        float height;
    };
    std::vector<Bump> bumps;
    for (int i = 0; i < 5; ++i) {
        const float z = rng.range(-1.0f, 1.0f), y = rng.range(-0.3f, 1.0f), x = rng.range(-1.0f, 1.0f);
        const Vector3 d(x, y, z);
        // The small upward nudge keeps an all-zero draw from being normalised as a zero-length
        // vector. A negative height makes a dent instead of a bump.
        bumps.push_back({glm::normalize(d + Vector3(0.0f, 0.01f, 0.0f)), rng.range(-0.18f, 0.22f)});
    }
    // Leaves 0.45 of the vertical radius below base: with radii.y = 0.4 the centre is 0.22 above
    // base and the underside, before bumps, 0.18 below it.
    const Vector3 centre = base + Vector3(0.0f, radii.y * 0.55f, 0.0f);
    SurfaceGrid grid;
    grid.rows = 9;
    grid.columns = 12;
    grid.wrapColumns = true;
    grid.position = [=](float u, float v) {
        const float theta = u * pi, phi = v * 2.0f * pi;
        const Vector3 dir(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
        float scale = 1.0f;
        // The cube concentrates a bump around its direction: a height of 0.2 counts in full there,
        // 0.025 at 60 degrees (0.5 cubed is 0.125) and nothing past 90. Even five dents of -0.18
        // on one spot leave scale at 0.1, so the surface cannot pass through the centre, which
        // outward relies on. Deeper or more numerous dents would need that sum checked again.
        for (const Bump& b : bumps) scale += b.height * std::pow(std::max(0.0f, glm::dot(dir, b.direction)), 3.0f);
        return centre + radii * dir * scale;
    };
    grid.outward = [=](float, float, const Vector3& p) { return p - centre; };
    grid.color = [=](const SurfacePoint& p) {
        const float up = glm::clamp(p.normal.y, 0.0f, 1.0f);
        Vector3 c = color * (0.8f + 0.25f * up + 0.1f * speckle(p.position, seed));
        if (mossy && up > 0.6f) c = glm::mix(c, Vector3(0.3f, 0.5f, 0.2f), 0.6f);
        return c;
    };
    builder.addSurface(grid);
}

// One coral branch from `start` along `direction`, splitting into `depth` more levels.
void addBranch(MeshBuilder& builder, Rng& rng, const Vector3& start, const Vector3& direction, float length,
               float radius, int depth, const Vector3& color, const Vector3& tip) {
    // The bend enters with u squared, so a branch leaves its start exactly along direction and
    // curves away only further out.
    const float bendZ = rng.range(-0.2f, 0.2f), bendX = rng.range(-0.2f, 0.2f);
    const Vector3 bend(bendX, 0.0f, bendZ);
    const auto path = [=](float u) { return start + direction * (length * u) + bend * (length * u * u); };
    const bool last = depth == 0;
    builder.addTube(
        path,
        [=](float u) {
            // Taper, then round off the end into a closed tip.
            float r = radius * (1.0f - 0.35f * u);
            // A quarter-circle falloff over the last fifth: the factor is 1 at u = 0.8, about 0.87
            // at 0.9 and 0 at 1. The min and max keep rounding from handing sqrt a negative
            // number.
            if (u > 0.8f) r *= std::sqrt(std::max(0.0f, 1.0f - std::pow(std::min(1.0f, (u - 0.8f) / 0.2f), 2.0f)));
            return Vector2(r);
        },
        5, 6, true, false, [=](const SurfacePoint& p) { return glm::mix(color, tip, last ? p.u * p.u : 0.0f); });
    // Depth counts down to 0, so a call with depth 2 grows three generations. Only the last one
    // blends towards the tip colour.
    if (last) return;
    // Children start inside the parent, before its end closes. At 0.85 the parent is still about
    // 0.68 of its starting radius, close to the 0.7 a child begins with, so the joint shows no
    // step.
    const Vector3 end = path(0.85f);
    const int children = rng.rangeInt(2, 4);
    for (int i = 0; i < children; ++i) {
        const float a = rng.range(0.0f, 2.0f * pi);
        const Vector3 spread(std::cos(a), 0.0f, std::sin(a));
        const Vector3 child = glm::normalize(direction + spread * rng.range(0.5f, 0.9f));
        // The recursion is depth first: a child's whole subtree takes its draws before the next
        // sibling does. The length is the only draw among these arguments, so their evaluation
        // order cannot matter.
        addBranch(builder, rng, end, child, length * rng.range(0.6f, 0.8f), radius * 0.7f, depth - 1, color, tip);
    }
}

void addScallop(MeshBuilder& builder, Rng& rng, std::uint32_t seed) {
    const float size = rng.range(0.55f, 0.8f), height = size * 0.4f, spread = 1.15f;
    const int ribs = rng.rangeInt(9, 14);
    const Vector3 palettes[3][2] = {{{0.98f, 0.9f, 0.78f}, {0.85f, 0.55f, 0.4f}},
                                    {{1.0f, 0.78f, 0.75f}, {0.85f, 0.4f, 0.45f}},
                                    {{1.0f, 0.75f, 0.45f}, {0.75f, 0.4f, 0.15f}}};
    // The division comes first, so neighbouring seeds share a palette: 4 and 5 both give 2. A
    // caller stepping the seed by two moves on one palette each time.
    const Vector3 light = palettes[seed / 2 % 3][0], dark = palettes[seed / 2 % 3][1];
    const float lift = floorY - 0.02f;
    // The shell's outline laid flat: u runs from the hinge to the rim and v across the fan, 1.15
    // radians to either side. The shift by half centres it: with size 0.8 the hinge is at z = -0.4
    // and the middle of the rim at 0.4.
    const auto flat = [=](float u, float v) {
        const float angle = (v - 0.5f) * 2.0f * spread;
        return Vector3(size * u * std::sin(angle), lift, size * (u * std::cos(angle) - 0.5f));
    };
    // First the ribbed dome, then a flat underside. Both use the same outline, and the dome's
    // height falls to zero at the hinge, the rim and both sides, so the two sheets meet all round.
    for (const float side : {1.0f, -1.0f}) {
        SurfaceGrid grid;
        grid.rows = 8;
        grid.columns = 2 * ribs;  // a crest and a trough per rib
        grid.position = [=](float u, float v) {
            if (side < 0.0f) return flat(u, v);
            const float dome = std::pow(std::max(0.0f, std::sin(pi * std::pow(u, 0.7f))), 0.6f);
            const float across = std::sqrt(std::max(0.0f, std::sin(pi * v)));
            // The height swings between 0.8 and 1.2 of the dome, with crests at v = k / ribs and
            // troughs halfway between. The colour below uses the same cosine, which keeps the dark
            // tint on the crests; change both together.
            const float rib = 1.0f + 0.2f * std::cos(2.0f * pi * ribs * v);
            return flat(u, v) + Vector3(0.0f, height * dome * across * rib, 0.0f);
        };
        grid.outward = [side](float, float, const Vector3&) { return Vector3(0.0f, side, 0.0f); };
        grid.color = [=](const SurfacePoint& p) {
            const float rib = 0.5f + 0.5f * std::cos(2.0f * pi * ribs * p.v);
            return glm::mix(light, dark, side > 0.0f ? 0.2f + 0.5f * rib * p.u : 0.1f);
        };
        builder.addSurface(grid);
    }
}

void addSpiral(MeshBuilder& builder, Rng& rng, const Matrix4& place = Matrix4(1.0f)) {
    // The caller's placement comes in as a parameter because this function sets the builder's
    // transform itself and clears it at the end. The axis lies 0.45 of size above the floor while
    // the first coil reaches 1.05 of size from it, so the shell rests partly in the sand.
    const float size = rng.range(0.3f, 0.45f), turns = rng.range(2.6f, 3.4f);
    const Vector3 light(0.98f, 0.88f, 0.72f), stripe(0.8f, 0.42f, 0.2f);
    // Lying on its side: the spire points along +x, the opening towards -x.
    builder.setTransform(place * glm::translate(Matrix4(1.0f), Vector3(0.0f, floorY + size * 0.45f, 0.0f)) *
                         glm::rotate(Matrix4(1.0f), -pi / 2.0f, Vector3(0, 0, 1)));
    // Coil radius and tube radius both shrink to zero at u = 1, which gives the pointed spire. The
    // colour repeats six times a turn and is striped for the first 35 percent of each repeat, so 3
    // turns carry 18 stripes.
    builder.addTube(
        [=](float u) {
            const float a = u * turns * 2.0f * pi;
            const float r = size * 0.55f * (1.0f - u);
            return Vector3(r * std::cos(a), -size * 0.9f + size * 1.9f * u, r * std::sin(a));
        },
        [=](float u) {
            return Vector2(size * 0.5f * (1.0f - u) * std::sqrt(std::max(0.0f, 1.0f - std::pow(u, 6.0f))));
        },
        36, 8, true, false,
        [=](const SurfacePoint& p) { return std::fmod(p.u * turns * 6.0f, 1.0f) < 0.35f ? stripe : light; });
    builder.resetTransform();
}

// Read from right to left: the floor line is moved to zero, scaled and turned there, then moved to
// its place. With scale 1.8 a point 0.5 above the floor ends 0.9 above it, and one on the floor
// stays on it.
Matrix4 standingAt(float x, float z, float turn, float scale) {
    // Scaled about the floor line, so a bigger piece still stands on the sand.
    return glm::translate(Matrix4(1.0f), Vector3(x, floorY, z)) * glm::rotate(Matrix4(1.0f), turn, Vector3(0, 1, 0)) *
           glm::scale(Matrix4(1.0f), Vector3(scale)) * glm::translate(Matrix4(1.0f), Vector3(0.0f, -floorY, 0.0f));
}

// A tall kelp stalk with leaves along it, swaying from its holdfast.
void addKelpStalk(MeshBuilder& builder, Rng& rng, const Vector3& root, float height, const Vector3& stem,
                  const Vector3& leaf) {
    const float lean = rng.range(-0.4f, 0.4f), curl = rng.range(0.0f, 6.28f);
    // Each sideways term has a factor u, so the stalk starts exactly at root whatever lean and
    // curl were drawn. The leaves are attached by evaluating this same path.
    const auto path = [=](float u) {
        return root + Vector3(lean * u * u + 0.25f * std::sin(curl + u * 4.0f) * u, height * u,
                              0.2f * std::cos(curl + u * 3.0f) * u);
    };
    builder.addTube(
        path, [](float u) { return Vector2(0.1f * (1.0f - 0.6f * u)); }, 8, 4, true, false,
        [=](const SurfacePoint& p) { return glm::mix(stem * 0.7f, stem, p.u); });
    const int leaves = rng.rangeInt(8, 12);
    for (int i = 0; i < leaves; ++i) {
        // Leaves keep clear of the foot and the very top: with 10 of them they run from u = 0.2 to
        // 0.875.
        const float u = 0.2f + 0.75f * static_cast<float>(i) / static_cast<float>(leaves);
        const Vector3 at = path(u);
        // A step of 2.4 radians is about 137 degrees, so successive leaves point to 0, 137, 275
        // and 52 degrees from the first and do not stack above each other.
        const float a = curl + static_cast<float>(i) * 2.4f;
        const Vector3 out(std::cos(a), 0.0f, std::sin(a));
        const Vector3 up(0.0f, 1.0f, 0.0f);
        const float length = rng.range(1.0f, 1.6f) * (1.1f - 0.4f * u), width = rng.range(0.22f, 0.32f);
        // A flat ribbon out and up from the stalk, broad in its middle, drooping at its end.
        constexpr int kSteps = 4;
        // For a leaf of length 1 the rise peaks at about 0.18 near t = 0.71 and drops back to 0.15
        // at the end.
        const auto spine = [=](float t) {
            return at + out * (length * t) + up * (0.5f * length * t - 0.35f * length * t * t);
        };
        // Half the ribbon's width, widest near t = 0.41. The sine is practically zero at t = 1,
        // and the added 0.02 keeps the last step from collapsing to a point.
        const auto half = [=](float t) { return width * std::sin(3.1416f * (0.15f + 0.85f * t)) + 0.02f; };
        for (int k = 0; k < kSteps; ++k) {
            // One step's t1 is the next step's t0, so neighbouring quads share an edge and the
            // ribbon has no gaps.
            const float t0 = static_cast<float>(k) / kSteps, t1 = static_cast<float>(k + 1) / kSteps;
            const Vector3 a0 = spine(t0) - up * half(t0), b0 = spine(t0) + up * half(t0);
            const Vector3 a1 = spine(t1) - up * half(t1), b1 = spine(t1) + up * half(t1);
            const ColorFn shade = [=](const SurfacePoint&) { return leaf * (0.85f + 0.3f * t0); };
            builder.addFlatTriangle(a0, a1, b1, shade);
            builder.addFlatTriangle(a0, b1, b0, shade);
        }
    }
}

// A brain coral: a squashed dome with meandering ridges in its colour.
void addBrainCoral(MeshBuilder& builder, const Vector3& at, float size, const Vector3& color, std::uint32_t seed) {
    builder.addEllipsoid(at, Vector3(size, size * 0.6f, size), 8, 12, [=](const SurfacePoint& p) {
        // The inner sine shifts the stripes sideways as z changes, which makes them wander. The
        // resulting brightness lies between 0.5 and 1 of the colour; the dome's shape stays
        // smooth.
        const float ridge =
            std::sin(p.position.x * 9.0f + std::sin(p.position.z * 7.0f + static_cast<float>(seed)) * 2.0f);
        return color * (0.75f + 0.25f * ridge);
    });
}

// A sea fan: a flat lattice-like disc on a short stem.
void addFan(MeshBuilder& builder, const Matrix4& place, float size, const Vector3& color) {
    builder.setTransform(place);
    std::vector<Vector2> outline;
    // Eleven points cover the upper half circle, stretched by 1.2 in height, with a radius varying
    // between 0.7 and 1 of size. The point added after the loop pulls the outline down to the
    // floor as the stem.
    for (int i = 0; i <= 10; ++i) {
        const float a = 3.1416f * static_cast<float>(i) / 10.0f;
        const float r = size * (0.85f + 0.15f * std::sin(static_cast<float>(i) * 2.7f));
        outline.emplace_back(std::cos(a) * r, floorY + 0.1f + std::sin(a) * r * 1.2f);
    }
    outline.emplace_back(0.0f, floorY);
    builder.addPrism(outline, Vector2(0.0f, floorY + size * 0.5f), 0.04f, [=](const SurfacePoint& p) {
        const float vein = std::abs(std::sin(std::atan2(p.position.y - floorY, p.position.x) * 14.0f));
        return color * (0.7f + 0.35f * vein);
    });
    builder.resetTransform();
}

// A vent's chimney: a lumpy mound narrowing to a flared lip, ringed by crusted ledges, with a
// glowing throat and a few glowing cracks down its side. `size` scales its girth.
void addChimney(MeshBuilder& builder, Rng& rng, const Vector3& foot, float height, float size, std::uint32_t seed) {
    const Vector3 basalt(0.2f, 0.19f, 0.21f), crust(0.46f, 0.42f, 0.34f), ember(1.0f, 0.42f, 0.12f),
        heat(1.0f, 0.78f, 0.3f);
    const float p1 = rng.range(0.0f, 6.28f), p2 = rng.range(0.0f, 6.28f), p3 = rng.range(0.0f, 6.28f);
    const float lean = rng.range(-0.35f, 0.35f), ledges = rng.range(3.0f, 5.0f);
    constexpr float kLip = 0.8f, kRim = 0.88f;  // along u: the outside up to the lip, over it, then down the throat
    const auto axis = [=](float t) { return foot + Vector3(lean * t * t, height * t, 0.25f * lean * t); };
    const auto outside = [=](float t, float phi) {
        // Girth from foot to lip, before lumps and size: 1.45 at t = 0, about 0.52 at 0.5, 0.32 at
        // 0.8 and 0.42 at 1. The smoothstep alone produces the flare at the top.
        const float mound = 1.15f * std::pow(1.0f - t, 2.4f) + 0.3f + 0.12f * glm::smoothstep(0.8f, 1.0f, t);
        // The multiples of phi must stay whole numbers, or the surface would not meet itself where
        // the columns wrap. Together the lumps take off at most 0.22, so the radius stays
        // positive.
        const float lumps = 0.14f * std::sin(3.0f * phi + p1 + 5.0f * t) + 0.08f * std::sin(5.0f * phi + p2 - 9.0f * t);
        const float ledge = 0.1f * std::pow(std::max(0.0f, std::sin(pi * ledges * t + p3)), 6.0f);
        return size * mound * (1.0f + lumps + ledge);
    };
    SurfaceGrid grid;
    grid.rows = 14;
    grid.columns = 12;
    grid.wrapColumns = true;
    grid.position = [=](float u, float v) {
        const float phi = v * 2.0f * pi;
        const Vector3 around(std::cos(phi), 0.0f, std::sin(phi));
        // Three stretches of u form one continuous skin. The rim stretch ends at 0.65 of the lip
        // radius, exactly where the throat begins, so the 0.35 and the 0.65 have to change
        // together. The throat then narrows to 0.26 of the lip radius at a depth of 0.6 of size.
        if (u <= kLip) {
            const float t = u / kLip;
            return axis(t) + around * outside(t, phi);
        }
        const float lip = outside(1.0f, phi);
        if (u <= kRim) {  // over the lip and in
            const float k = (u - kLip) / (kRim - kLip);
            return axis(1.0f) + around * (lip * (1.0f - 0.35f * k)) +
                   Vector3(0.0f, 0.08f * size * std::sin(pi * k), 0.0f);
        }
        const float k = (u - kRim) / (1.0f - kRim);
        return axis(1.0f) + around * (lip * 0.65f * (1.0f - 0.6f * k)) - Vector3(0.0f, 0.6f * size * k, 0.0f);
    };
    grid.outward = [=](float u, float, const Vector3& p) {
        // Beyond the lip the axis point is held at the top. The direction leans outwards up to the
        // rim and turns inwards and up in the throat, whose visible side faces the opening.
        const Vector3 centre = axis(std::min(u / kLip, 1.0f));
        const Vector3 out(p.x - centre.x, 0.0f, p.z - centre.z);
        return u <= kRim ? out + Vector3(0.0f, u > kLip ? 1.0f : 0.2f, 0.0f) : Vector3(0.0f, 1.0f, 0.0f) - out;
    };
    grid.color = [=](const SurfacePoint& p) {
        if (p.u > kRim) return glm::mix(ember, heat, (p.u - kRim) / (1.0f - kRim));
        const float t = std::min(p.u / kLip, 1.0f);
        const float phi = p.v * 2.0f * pi;
        // Cracks: thin bands that wander down from the lip and glow less the further they go.
        const float crack = std::abs(std::sin(2.0f * phi + p2 + 1.5f * std::sin(7.0f * t + p1)));
        // The lower 30 percent stays free of cracks. The ember share is 0.55 at t = 0.4 and rises
        // to 0.85 at the lip.
        if (crack < 0.12f && t > 0.3f) return glm::mix(basalt, ember, 0.35f + 0.5f * t);
        // Repeats the ledge formula from outside, so the crust's colour lands on the modelled
        // ledges. A change to one must be made to the other.
        const float ledge = std::pow(std::max(0.0f, std::sin(pi * ledges * t + p3)), 6.0f);
        const Vector3 rock = basalt * (0.8f + 0.3f * speckle(p.position, seed));
        const Vector3 crusted = glm::mix(rock, crust, 0.7f * ledge + 0.5f * glm::smoothstep(0.85f, 1.0f, t));
        return p.u > kLip ? glm::mix(crust, ember, 0.4f) : crusted;
    };
    builder.addSurface(grid);
}

}  // namespace

platform::MeshHandle makeKelpStand(std::uint32_t seed) {
    MeshBuilder builder(variantName("kelp", seed));
    builder.setDoubleSided();  // the leaves are flat ribbons
    // Unsigned arithmetic wraps, so a large seed is fine. The makers each have a factor and offset
    // of their own, so kinds given one seed start from different values: for seed 0, kelp starts
    // at 17 and the reef at 9.
    Rng rng(seed * 2654435761u + 17u);
    // Golden-brown giant kelp among greener stalks: the forest reads by its two colours.
    const Vector3 stems[3] = {{0.42f, 0.32f, 0.1f}, {0.26f, 0.38f, 0.12f}, {0.36f, 0.34f, 0.1f}};
    const Vector3 leaves[3] = {{0.78f, 0.56f, 0.12f}, {0.3f, 0.62f, 0.18f}, {0.55f, 0.62f, 0.14f}};
    const int stalks = 5 + static_cast<int>(seed % 3);
    for (int i = 0; i < stalks; ++i) {
        // The first stalk stands in the middle and skips the distance draw, though its angle is
        // still drawn.
        const float a = rng.range(0.0f, 6.28f), d = i == 0 ? 0.0f : rng.range(0.5f, 1.9f);
        const Vector3 root(std::cos(a) * d, floorY - 0.2f, std::sin(a) * d);
        const auto pick = (seed + static_cast<std::uint32_t>(i)) % 3;
        addKelpStalk(builder, rng, root, rng.range(4.5f, 7.6f), stems[pick], leaves[pick]);
    }
    addStone(builder, rng, Vector3(0.0f, floorY - 0.25f, 0.0f), 0.55f, Vector3(0.36f, 0.38f, 0.32f), true, seed);
    return builder.build();
}

platform::MeshHandle makeReefPatch(std::uint32_t seed) {
    MeshBuilder builder(variantName("reef", seed));
    Rng rng(seed * 40503u + 9u);
    const Vector3 colors[5][2] = {{{1.0f, 0.36f, 0.55f}, {1.0f, 0.85f, 0.9f}},
                                  {{1.0f, 0.5f, 0.18f}, {1.0f, 0.9f, 0.55f}},
                                  {{0.6f, 0.3f, 0.9f}, {0.95f, 0.8f, 1.0f}},
                                  {{0.2f, 0.75f, 0.8f}, {0.8f, 1.0f, 0.95f}},
                                  {{0.95f, 0.85f, 0.3f}, {1.0f, 1.0f, 0.8f}}};
    builder.addEllipsoid(
        Vector3(0.0f, floorY - 0.2f, 0.0f), Vector3(1.6f, 0.45f, 1.3f), 6, 12,
        [](const SurfacePoint& p) { return Vector3(0.72f, 0.62f, 0.55f) * (0.85f + 0.15f * p.normal.y); });
    const int corals = 3 + static_cast<int>(seed % 3);
    for (int i = 0; i < corals; ++i) {
        // Steps of two through five colours do not repeat within the at most five corals: seed 2
        // grows five, coloured 2, 4, 1, 3 and 0.
        const auto& c = colors[(seed + static_cast<std::uint32_t>(i) * 2) % 5];
        const float a = rng.range(0.0f, 6.28f), d = rng.range(0.3f, 1.4f);
        const Vector3 at(std::cos(a) * d, floorY + 0.05f, std::sin(a) * d);
        const float leanZ = rng.range(-0.3f, 0.3f), leanX = rng.range(-0.3f, 0.3f);
        const Vector3 lean(leanX, 1.0f, leanZ);
        addBranch(builder, rng, at, glm::normalize(lean), rng.range(0.7f, 1.1f), 0.12f, 2, c[0], c[1]);
    }
    const float brainSize = rng.range(0.45f, 0.65f), brainZ = rng.range(-1.0f, 1.0f), brainX = rng.range(-1.0f, 1.0f);
    addBrainCoral(builder, Vector3(brainX, floorY + 0.15f, brainZ), brainSize, colors[(seed + 3) % 5][0], seed);
    const float fanSize = rng.range(0.8f, 1.2f), fanTurn = rng.range(0.0f, 3.0f), fanZ = rng.range(-1.0f, 1.0f),
                fanX = rng.range(-1.0f, 1.0f);
    addFan(builder, standingAt(fanX, fanZ, fanTurn, 1.0f), fanSize, colors[(seed + 1) % 5][0]);
    return builder.build();
}

platform::MeshHandle makeVentRock(std::uint32_t seed) {
    MeshBuilder builder(variantName("vent", seed));
    Rng rng(seed * 7727u + 21u);
    const Vector3 basalt(0.2f, 0.19f, 0.21f);
    const float height = rng.range(2.0f, 3.4f);
    addChimney(builder, rng, Vector3(0.0f, floorY - 0.3f, 0.0f), height, 1.0f, seed);
    // A younger chimney or two on its flank.
    const int young = 1 + static_cast<int>(seed % 2);
    for (int i = 0; i < young; ++i) {
        const float a = rng.range(0.0f, 6.28f), d = rng.range(0.8f, 1.2f);
        // The young chimney's shape comes from the shared generator; the altered seed only changes
        // its speckle. Beside a main chimney 3 high it is between 1.05 and 1.65 high, at half the
        // girth.
        addChimney(builder, rng, Vector3(std::cos(a) * d, floorY - 0.3f, std::sin(a) * d),
                   height * rng.range(0.35f, 0.55f), 0.5f, seed + 7u * static_cast<std::uint32_t>(i + 1));
    }
    const int stones = 2 + static_cast<int>(seed % 3);
    for (int i = 0; i < stones; ++i) {
        const float a = rng.range(0.0f, 6.28f), d = rng.range(1.3f, 2.1f);
        addStone(builder, rng, Vector3(std::cos(a) * d, floorY - 0.2f, std::sin(a) * d), rng.range(0.3f, 0.6f),
                 basalt * 1.2f, false, seed + static_cast<std::uint32_t>(i));
    }
    builder.flatShade();
    return builder.build();
}

platform::MeshHandle makeShellBed(std::uint32_t seed) {
    MeshBuilder builder(variantName("shellbed", seed));
    Rng rng(seed * 9973u + 31u);
    const int shells = 5 + static_cast<int>(seed % 3);
    for (int i = 0; i < shells; ++i) {
        const float a = rng.range(0.0f, 6.28f), d = i == 0 ? 0.0f : rng.range(0.6f, 2.2f);
        const float scale = i == 0 ? 1.8f : rng.range(0.6f, 1.1f), turn = rng.range(0.0f, 6.28f);
        const Matrix4 place = standingAt(std::cos(a) * d, std::sin(a) * d, turn, scale);
        // Every third piece is a spiral: in a bed of seven, numbers 2 and 5. The large piece in
        // the middle is number 0 and so a scallop.
        if (i % 3 == 2) {
            addSpiral(builder, rng, place);
        } else {
            builder.setTransform(place);
            addScallop(builder, rng, seed + static_cast<std::uint32_t>(i) * 2);
            builder.resetTransform();
        }
    }
    builder.flatShade();
    return builder.build();
}

platform::MeshHandle makeBoulders(std::uint32_t seed) {
    MeshBuilder builder(variantName("boulders", seed));
    Rng rng(seed * 6151u + 13u);
    const Vector3 stone[3] = {{0.72f, 0.62f, 0.5f}, {0.62f, 0.58f, 0.55f}, {0.78f, 0.7f, 0.56f}};
    // Only the big stone can carry moss, and only for odd seeds; the smaller ones around it pass
    // false.
    addStone(builder, rng, Vector3(0.0f, floorY - 0.35f, 0.0f), rng.range(1.1f, 1.5f), stone[seed % 3], seed % 2 == 1,
             seed);
    const int more = 2 + static_cast<int>(seed % 3);
    for (int i = 0; i < more; ++i) {
        const float a = rng.range(0.0f, 6.28f), d = rng.range(1.3f, 2.2f);
        addStone(builder, rng, Vector3(std::cos(a) * d, floorY - 0.25f, std::sin(a) * d), rng.range(0.35f, 0.8f),
                 stone[(seed + i) % 3] * 0.95f, false, seed + static_cast<std::uint32_t>(i) + 5);
    }
    builder.flatShade();
    return builder.build();
}

platform::MeshHandle makeRock(std::uint32_t seed) {
    MeshBuilder builder(variantName("rock", seed));
    Rng rng(seed * 7919u + 11u);
    const Vector3 greys[3] = {{0.56f, 0.54f, 0.5f}, {0.6f, 0.52f, 0.44f}, {0.47f, 0.5f, 0.52f}};
    // The same remainder picks the grey and, below, the number of stones, so the two are tied:
    // seed 4 gives the second grey, two stones and, being even, no moss.
    const Vector3 color = greys[seed % 3];
    const bool mossy = seed % 2 == 1;
    const int stones = 1 + static_cast<int>(seed % 3);
    addStone(builder, rng, Vector3(0.0f, floorY - 0.25f, 0.0f), rng.range(0.55f, 0.8f), color, mossy, seed);
    for (int i = 1; i < stones; ++i) {
        const float a = rng.range(0.0f, 2.0f * pi);
        const Vector3 beside(std::cos(a) * 0.75f, floorY - 0.2f, std::sin(a) * 0.75f);
        addStone(builder, rng, beside, rng.range(0.25f, 0.4f), color * 0.92f, mossy,
                 seed + static_cast<std::uint32_t>(i));
    }
    builder.flatShade();
    return builder.build();
}

platform::MeshHandle makeCoral(std::uint32_t seed) {
    MeshBuilder builder(variantName("coral", seed));
    Rng rng(seed * 104729u + 3u);
    const Vector3 colors[3][2] = {{{1.0f, 0.42f, 0.58f}, {1.0f, 0.85f, 0.9f}},
                                  {{1.0f, 0.5f, 0.22f}, {1.0f, 0.88f, 0.6f}},
                                  {{0.62f, 0.34f, 0.85f}, {0.92f, 0.8f, 1.0f}}};
    const Vector3 color = colors[seed % 3][0], tip = colors[seed % 3][1];
    builder.addEllipsoid(Vector3(0.0f, floorY - 0.05f, 0.0f), Vector3(0.35f, 0.18f, 0.35f), 6, 10, solid(color * 0.7f));
    // Odd seeds grow a second, smaller trunk.
    const int trunks = 1 + static_cast<int>(seed % 2);
    // The second trunk is cut to 0.8 of its drawn length and splits once instead of twice. Both
    // start inside the mound added above, which hides where they begin.
    for (int i = 0; i < trunks; ++i) {
        const float leanZ = rng.range(-0.3f, 0.3f), leanX = rng.range(-0.3f, 0.3f);
        const Vector3 lean(leanX, 1.0f, leanZ);
        const float length = rng.range(0.55f, 0.75f) * (i == 0 ? 1.0f : 0.8f), rootZ = rng.range(-0.1f, 0.1f),
                    rootX = rng.range(-0.1f, 0.1f);
        addBranch(builder, rng, Vector3(rootX, floorY - 0.1f, rootZ), glm::normalize(lean), length, 0.09f,
                  i == 0 ? 2 : 1, color, tip);
    }
    return builder.build();
}

platform::MeshHandle makeWeed(std::uint32_t seed) {
    MeshBuilder builder(variantName("weed", seed));
    Rng rng(seed * 15485863u + 5u);
    const Vector3 base(0.12f, 0.38f, 0.12f), tip(0.55f, 0.78f, 0.3f);
    const int blades = rng.rangeInt(4, 7);
    for (int i = 0; i < blades; ++i) {
        const float a = rng.range(0.0f, 2.0f * pi), d = rng.range(0.0f, 0.25f);
        const Vector3 root(std::cos(a) * d, floorY - 0.25f, std::sin(a) * d);
        const float height = rng.range(1.4f, 2.8f), sway = rng.range(0.15f, 0.35f), phase = rng.range(0.0f, 2.0f * pi);
        const float width = rng.range(0.06f, 0.1f), lean = rng.range(-0.25f, 0.25f);
        // The turn is about the patch's centre, not the blade's own root, so it moves the root
        // around as well as turning the blade.
        builder.setTransform(glm::rotate(Matrix4(1.0f), rng.range(0.0f, pi), Vector3(0, 1, 0)));
        builder.addTube(
            [=](float u) {
                return root + Vector3(lean * u + sway * std::sin(phase + u * 5.0f) * u, height * u,
                                      sway * 0.5f * std::cos(phase + u * 4.0f) * u);
            },
            [=](float u) {
                // The first radius is the blade's breadth, the second its thickness. Breadth goes
                // from 0.6 of width at the root through about 0.71 halfway to zero at the tip,
                // where the thickness also ends.
                return Vector2(width * std::sqrt(std::max(0.0f, 1.0f - u)) * (0.6f + 0.8f * u * (1.0f - u) * 2.0f),
                               0.015f * (1.0f - u));
            },
            10, 4, true, false, [=](const SurfacePoint& p) { return glm::mix(base, tip, p.u); });
    }
    builder.resetTransform();
    // A blade is flat: facets suit it better than normals averaged across its knife edges.
    builder.flatShade();
    return builder.build();
}

platform::MeshHandle makeShell(std::uint32_t seed) {
    MeshBuilder builder(variantName("shell", seed));
    Rng rng(seed * 32452843u + 7u);
    // Parity decides the kind: even seeds give a scallop, odd ones a spiral. The spiral keeps its
    // smooth normals here, whereas a shell bed is faceted as a whole.
    if (seed % 2 == 0) {
        addScallop(builder, rng, seed);
        builder.flatShade();  // crisp ridges
    } else {
        addSpiral(builder, rng);
    }
    return builder.build();
}

}  // namespace content
