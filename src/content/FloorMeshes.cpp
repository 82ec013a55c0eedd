#include "content/FloorMeshes.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/MeshBuilder.h"
#include "content/Rng.h"

namespace content {
namespace {

constexpr float pi = 3.14159265358979f;

// A value in -1..1 for one lattice corner, hashed from its wrapped indices and the seed, so no
// table is stored. The low 16 bits are kept: 0 gives -1 and 65535 gives 1.
float latticeValue(int i, int j, int period, std::uint32_t seed) {
    // A remainder can be negative in C++, hence the second step: with period 8, -3 stays -3 and
    // then becomes 5. Corner 8 becomes 0, which is what makes the noise repeat.
    const auto wrap = [period](int k) { return static_cast<std::uint32_t>(((k % period) + period) % period); };
    std::uint32_t h = wrap(i) * 374761393u + wrap(j) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffu) / 32767.5f - 1.0f;
}

// Smooth value noise in -1..1 that repeats every sandTileSize; `period` lattice cells per tile.
float tiledNoise(float x, float z, int period, std::uint32_t seed) {
    const float cell = sandTileSize / period;
    const float fx = x / cell, fz = z / cell;
    // Floor rather than a plain cast, which would round towards 0 and go wrong for negative x.
    // With period 8 a cell is 37.5 wide: x = -150 and x = 150 give corners -4 and 4, and both wrap
    // to 4.
    const int i = static_cast<int>(std::floor(fx)), j = static_cast<int>(std::floor(fz));
    // The slope is 0 at t = 0 and t = 1, so the noise has no crease where two cells meet.
    const auto smooth = [](float t) { return t * t * (3.0f - 2.0f * t); };
    const float tx = smooth(fx - i), tz = smooth(fz - j);
    const float a = latticeValue(i, j, period, seed), b = latticeValue(i + 1, j, period, seed);
    const float c = latticeValue(i, j + 1, period, seed), d = latticeValue(i + 1, j + 1, period, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

struct FloorStyle {
    const char* name;
    Vector3 sand, dark, pale;
    Vector3 patch;             // broad patches of another ground (moss, rubble, lava crust...)
    int pebbles, tufts, bits;  // small things strewn over a tile
    Vector3 pebble, tuft, tuftTip, bit;
};

// The ground of each place: its sand and what lies about on it (read at a glance from afar).
const FloorStyle& styleOf(int set) {
    static const FloorStyle styles[5] = {
        {"floor_kelp",
         {0.45f, 0.42f, 0.28f},
         {0.22f, 0.24f, 0.15f},
         {0.6f, 0.56f, 0.38f},
         {0.2f, 0.34f, 0.14f},
         160,
         700,
         240,
         {0.34f, 0.38f, 0.32f},
         {0.14f, 0.36f, 0.12f},
         {0.5f, 0.72f, 0.24f},
         {0.62f, 0.46f, 0.14f}},
        {"floor_reef",
         {0.7f, 0.71f, 0.7f},
         {0.55f, 0.57f, 0.6f},
         {0.8f, 0.8f, 0.77f},
         {0.6f, 0.63f, 0.58f},
         120,
         60,
         380,
         {0.85f, 0.8f, 0.78f},
         {0.3f, 0.6f, 0.45f},
         {0.6f, 0.9f, 0.6f},
         {0.2f, 0.75f, 0.8f}},
        {"floor_volcanic",
         {0.2f, 0.19f, 0.21f},
         {0.1f, 0.09f, 0.11f},
         {0.3f, 0.28f, 0.29f},
         {0.24f, 0.09f, 0.07f},
         600,
         0,
         90,
         {0.12f, 0.11f, 0.13f},
         Vector3(0.0f),
         Vector3(0.0f),
         {1.0f, 0.4f, 0.1f}},
        {"floor_shells",
         {0.46f, 0.54f, 0.58f},
         {0.34f, 0.42f, 0.47f},
         {0.58f, 0.65f, 0.68f},
         {0.7f, 0.7f, 0.64f},
         80,
         40,
         900,
         {0.62f, 0.64f, 0.66f},
         {0.3f, 0.55f, 0.5f},
         {0.6f, 0.85f, 0.75f},
         {1.0f, 0.96f, 0.9f}},
        {"floor_sandy",
         {0.68f, 0.64f, 0.58f},
         {0.52f, 0.48f, 0.42f},
         {0.78f, 0.75f, 0.68f},
         {0.5f, 0.5f, 0.47f},
         560,
         80,
         0,
         {0.5f, 0.48f, 0.46f},
         {0.45f, 0.55f, 0.25f},
         {0.75f, 0.8f, 0.4f},
         Vector3(0.0f)},
    };
    return styles[((set % 5) + 5) % 5];
}

void addPebble(MeshBuilder& builder, Rng& rng, float x, float z, const Vector3& color) {
    const float size = rng.range(0.12f, 0.45f);
    const Vector3 shade = color * rng.range(0.8f, 1.2f);
    // One draw a declaration: a call's arguments are evaluated in the order each compiler picks.
    const float depth = rng.range(0.7f, 1.1f), height = rng.range(0.35f, 0.6f);
    builder.addEllipsoid(Vector3(x, sandHeight(x, z) + size * 0.15f, z), Vector3(size, size * height, size * depth), 3,
                         5, [=](const SurfacePoint& p) { return shade * (0.8f + 0.25f * p.normal.y); });
}

void addTuft(MeshBuilder& builder, Rng& rng, float x, float z, const Vector3& base, const Vector3& tip) {
    const float y = sandHeight(x, z) - 0.05f;
    const int blades = 3;
    for (int i = 0; i < blades; ++i) {
        const float a = rng.range(0.0f, 6.28f), h = rng.range(0.4f, 1.0f), w = 0.07f;
        const Vector3 side(std::cos(a) * w, 0.0f, std::sin(a) * w);
        const Vector3 top = Vector3(x, y, z) + Vector3(std::cos(a + 1.6f) * h * 0.4f, h, std::sin(a + 1.6f) * h * 0.4f);
        builder.addFlatTriangle(Vector3(x, y, z) - side, Vector3(x, y, z) + side, top, [=](const SurfacePoint& p) {
            return glm::mix(base, tip, glm::clamp((p.position.y - y) / h, 0.0f, 1.0f));
        });
    }
}

// A small bright thing: a coral sprig, a shell or a glowing ember, by the place.
void addBit(MeshBuilder& builder, Rng& rng, float x, float z, const Vector3& color, int set) {
    const float y = sandHeight(x, z);
    const Vector3 tint = color * rng.range(0.75f, 1.1f);
    if (set == 1) {
        const Vector3 colors[4] = {color, {1.0f, 0.6f, 0.2f}, {0.7f, 0.4f, 0.95f}, {1.0f, 0.85f, 0.35f}};
        const Vector3 c = colors[rng.rangeInt(0, 4)];
        const float h = rng.range(0.3f, 0.8f), lean = rng.range(-0.3f, 0.3f);
        builder.addTube([=](float u) { return Vector3(x + lean * u, y - 0.05f + h * u, z); },
                        [](float u) { return Vector2(0.07f * (1.0f - 0.5f * u)); }, 2, 4, false, true, solid(c));
    } else if (set == 0) {
        // A young kelp: a few ribbons from a holdfast, too short yet to sway.
        const int ribbons = rng.rangeInt(2, 5);
        for (int i = 0; i < ribbons; ++i) {
            const float a = rng.range(0.0f, 6.28f), h = rng.range(0.6f, 1.5f), w = rng.range(0.06f, 0.1f);
            const Vector3 base(x, y - 0.05f, z), side(-std::sin(a) * w, 0.0f, std::cos(a) * w);
            const Vector3 lean(std::cos(a) * h * 0.35f, h, std::sin(a) * h * 0.35f);
            const Vector3 mid = base + lean * 0.55f, tip = base + lean;
            const Vector3 root = tint * 0.45f, top = tint * rng.range(1.0f, 1.3f);
            const ColorFn shade = [=](const SurfacePoint& p) {
                return glm::mix(root, top, glm::clamp((p.position.y - y) / h, 0.0f, 1.0f));
            };
            builder.addFlatTriangle(base - side, base + side, mid + side * 1.6f, shade);
            builder.addFlatTriangle(base - side, mid + side * 1.6f, mid - side * 1.6f, shade);
            builder.addFlatTriangle(mid - side * 1.6f, mid + side * 1.6f, tip, shade);
        }
    } else if (set == 2) {
        const float depth = rng.range(0.1f, 0.22f), width = rng.range(0.1f, 0.22f);
        builder.addEllipsoid(Vector3(x, y, z), Vector3(width, 0.06f, depth), 2, 5, solid(tint));
    } else {
        const float size = rng.range(0.12f, 0.28f);
        const float turn = rng.range(0.0f, 6.28f);
        const Vector3 ahead(std::cos(turn) * size, 0.0f, std::sin(turn) * size),
            side(-std::sin(turn) * size, 0.0f, std::cos(turn) * size);
        const Vector3 hinge(x, y + 0.03f, z);
        const Vector3 shade = rng.range(0.0f, 1.0f) < 0.3f ? Vector3(1.0f, 0.8f, 0.55f) : tint;
        builder.addFan({hinge + side * 0.9f + ahead * 0.5f, hinge + ahead * 1.1f + Vector3(0, size * 0.3f, 0),
                        hinge - side * 0.9f + ahead * 0.5f},
                       hinge, Vector3(0, 1, 0), solid(shade));
    }
}

}  // namespace

float sandHeight(float x, float z) {
    const float k = 2.0f * pi / sandTileSize;
    // Long dunes (whole waves per tile) and a softer bumpy noise on top.
    const float dunes =
        0.1f * std::sin(2.0f * k * x + 0.7f) * std::cos(k * z) + 0.05f * std::sin(3.0f * k * z + 2.0f * k * x);
    return dunes + 0.1f * tiledNoise(x, z, 8, 17u);
}

platform::MeshHandle makeSandTile() {
    MeshBuilder builder("sand_tile");
    const Vector3 sand(0.87f, 0.79f, 0.6f), darkSand(0.7f, 0.6f, 0.43f), paleSand(0.95f, 0.9f, 0.76f);
    // Grain above 0 leans to the pale sand, below 0 to the dark. Low ground is darkened further:
    // at height -0.2 the hollow is 0.6, so 30% dark sand is mixed in.
    builder.addHeightField(sandTileSize, 48, sandHeight, [=](const SurfacePoint& p) {
        const float grain = tiledNoise(p.position.x, p.position.z, 16, 29u);
        const float hollow = glm::clamp(-p.position.y * 3.0f, 0.0f, 1.0f);
        const Vector3 base = grain > 0.0f ? glm::mix(sand, paleSand, grain) : glm::mix(sand, darkSand, -grain);
        return glm::mix(base, darkSand, hollow * 0.5f);
    });
    return builder.build();
}

platform::MeshHandle makeFloorTile(int set) {
    const FloorStyle& style = styleOf(set);
    MeshBuilder builder(style.name);
    if (style.tufts > 0) builder.setDoubleSided();  // a tuft's blades are flat
    builder.addHeightField(sandTileSize, 48, sandHeight, [&style](const SurfacePoint& p) {
        const float grain = tiledNoise(p.position.x, p.position.z, 16, 29u);
        const float hollow = glm::clamp(-p.position.y * 3.0f, 0.0f, 1.0f);
        const Vector3 base =
            grain > 0.0f ? glm::mix(style.sand, style.pale, grain) : glm::mix(style.sand, style.dark, -grain);
        // Broad patches broken up by smaller ones, so the ground near the fish is not one colour.
        const float patches = 0.6f * tiledNoise(p.position.x, p.position.z, 5, 41u) +
                              0.5f * tiledNoise(p.position.x, p.position.z, 20, 43u);
        const float patchy = glm::smoothstep(0.1f, 0.45f, patches);
        return glm::mix(glm::mix(base, style.patch, patchy), style.dark, hollow * 0.5f);
    });
    // Strewn inside the tile's edge so that neighbouring tiles never stack two things on a seam.
    Rng rng(static_cast<std::uint32_t>(set) * 7919u + 101u);
    const float half = sandTileSize * 0.5f - 1.0f;
    const auto spot = [&] {
        const float y = rng.range(-half, half), x = rng.range(-half, half);
        return Vector2(x, y);
    };
    for (int i = 0; i < style.pebbles; ++i) {
        const Vector2 at = spot();
        addPebble(builder, rng, at.x, at.y, style.pebble);
    }
    for (int i = 0; i < style.tufts; ++i) {
        const Vector2 at = spot();
        addTuft(builder, rng, at.x, at.y, style.tuft, style.tuftTip);
    }
    for (int i = 0; i < style.bits; ++i) {
        const Vector2 at = spot();
        addBit(builder, rng, at.x, at.y, style.bit, set);
    }
    return builder.build();
}

std::vector<Vector3> floorColors(int set) {
    const FloorStyle& style = styleOf(set);
    return {style.sand, style.patch};
}

platform::MeshHandle makeSeaBed() {
    MeshBuilder builder("sea_bed");
    const Vector3 deep(0.11f, 0.12f, 0.13f), mud(0.17f, 0.15f, 0.12f);
    const ColorFn color = [=](const SurfacePoint& p) {
        return glm::mix(deep, mud, 0.5f + 0.5f * std::sin(p.position.x * 0.01f + p.position.z * 0.013f));
    };
    // Under the floor the sea bed would cost a depth test on every pixel below the horizon, so it is
    // a frame round a hole that the floor always covers. Its grid lines stay every 150 (the mud's
    // colour runs as it did), with the hole's edges put in place of the middle line.
    constexpr float half = seaBedSize * 0.5f, step = 150.0f;
    std::vector<float> lines;
    for (float at = -half; at < -seaBedHole; at += step) lines.push_back(at);
    const std::size_t low = lines.size();
    lines.push_back(-seaBedHole);
    lines.push_back(seaBedHole);
    for (std::size_t i = low; i-- > 0;) lines.push_back(-lines[i]);
    const auto patch = [&](std::size_t x0, std::size_t x1, std::size_t z0, std::size_t z1) {
        SurfaceGrid grid;
        grid.rows = static_cast<int>(z1 - z0);
        grid.columns = static_cast<int>(x1 - x0);
        grid.position = [&, x0, z0, rows = grid.rows, columns = grid.columns](float u, float v) {
            const auto x = x0 + static_cast<std::size_t>(std::lround(v * static_cast<float>(columns)));
            const auto z = z0 + static_cast<std::size_t>(std::lround(u * static_cast<float>(rows)));
            return Vector3(lines[x], seaBedDepth, lines[z]);
        };
        grid.outward = [](float, float, const Vector3&) { return Vector3(0, 1, 0); };
        grid.color = color;
        builder.addSurface(grid);
    };
    const std::size_t last = lines.size() - 1, high = low + 1;
    patch(0, last, 0, low);        // the near side in -z, the whole width
    patch(0, last, high, last);    // the far side in +z
    patch(0, low, low, high);      // beside the hole in -x
    patch(high, last, low, high);  // and in +x
    return builder.build();
}

}  // namespace content
