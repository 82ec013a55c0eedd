#include "content/FloorMeshes.h"

#include <cmath>
#include <cstdint>

#include "content/MeshBuilder.h"

namespace content {
namespace {

constexpr float pi = 3.14159265358979f;

float latticeValue(int i, int j, int period, std::uint32_t seed) {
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
    const int i = static_cast<int>(std::floor(fx)), j = static_cast<int>(std::floor(fz));
    const auto smooth = [](float t) { return t * t * (3.0f - 2.0f * t); };
    const float tx = smooth(fx - i), tz = smooth(fz - j);
    const float a = latticeValue(i, j, period, seed), b = latticeValue(i + 1, j, period, seed);
    const float c = latticeValue(i, j + 1, period, seed), d = latticeValue(i + 1, j + 1, period, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

}  // namespace

float sandHeight(float x, float z) {
    const float k = 2.0f * pi / sandTileSize;
    // Long dunes (whole waves per tile) and a softer bumpy noise on top.
    const float dunes = 0.1f * std::sin(2.0f * k * x + 0.7f) * std::cos(k * z) + 0.05f * std::sin(3.0f * k * z + 2.0f * k * x);
    return dunes + 0.1f * tiledNoise(x, z, 8, 17u);
}

platform::MeshHandle makeSandTile() {
    MeshBuilder builder("sand_tile");
    const Vector3 sand(0.87f, 0.79f, 0.6f), darkSand(0.7f, 0.6f, 0.43f), paleSand(0.95f, 0.9f, 0.76f);
    builder.addHeightField(sandTileSize, 48, sandHeight, [=](const SurfacePoint& p) {
        const float grain = tiledNoise(p.position.x, p.position.z, 16, 29u);
        const float hollow = glm::clamp(-p.position.y * 3.0f, 0.0f, 1.0f);
        const Vector3 base = grain > 0.0f ? glm::mix(sand, paleSand, grain) : glm::mix(sand, darkSand, -grain);
        return glm::mix(base, darkSand, hollow * 0.5f);
    });
    return builder.build();
}

platform::MeshHandle makeSeaBed() {
    MeshBuilder builder("sea_bed");
    const Vector3 deep(0.11f, 0.12f, 0.13f), mud(0.17f, 0.15f, 0.12f);
    builder.addHeightField(
        1500.0f, 10, [](float, float) { return seaBedDepth; },
        [=](const SurfacePoint& p) { return glm::mix(deep, mud, 0.5f + 0.5f * std::sin(p.position.x * 0.01f + p.position.z * 0.013f)); });
    return builder.build();
}

}  // namespace content
