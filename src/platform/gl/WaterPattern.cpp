/*
 * Computes the pattern texel by texel from hashed lattice points. make() feeds each texel's centre
 * to cellEdge() for the caustics and to valueNoise() for the ripple's warp and the patches; both
 * take their random values from hash(), whose wrapping makes opposite borders meet. Seeds are
 * fixed, so each run gives the same pattern. halved() works on its own and can be applied to its
 * own result until one pixel is left.
 */
#include "platform/gl/WaterPattern.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform::gl {
namespace {

constexpr float kTau = 6.2831853f;

// A hash of a lattice point, 0..1; the lattice wraps at `period` so the pattern tiles.
float hash(int x, int y, int period, std::uint32_t seed) {
    // The second modulo brings negative coordinates into range: -1 with a period of 6 becomes 5.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// Smooth value noise over u, v in 0..1, `period` lattice cells across.
float valueNoise(float u, float v, int period, std::uint32_t seed) {
    const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // Smoothstep weights flatten the slope at lattice points, so no creases show between cells.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = hash(x0, y0, period, seed), b = hash(x0 + 1, y0, period, seed);
    const float c = hash(x0, y0 + 1, period, seed), d = hash(x0 + 1, y0 + 1, period, seed);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// Distance from the nearest cell edge of a wrapping Voronoi diagram, in cell sizes.
float cellEdge(float u, float v, int cells, std::uint32_t seed) {
    const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    float first = 9, second = 9;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            // Each cell's point stays between 0.15 and 0.85 of the cell. The cell index is left
            // unwrapped for the position while hash() wraps it, so the distance stays right across
            // the border.
            const float px = static_cast<float>(cx + i) + 0.15f + 0.7f * hash(cx + i, cy + j, cells, seed);
            const float py = static_cast<float>(cy + j) + 0.15f + 0.7f * hash(cx + i, cy + j, cells, seed + 7);
            const float d = std::hypot(px - x, py - y);
            if (d < first) {
                second = first;
                first = d;
            } else if (d < second) {
                second = d;
            }
        }
    // Zero where the two nearest points are equally far, which is on the edge between their cells.
    return second - first;
}

std::uint8_t byte(float value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

WaterPattern WaterPattern::make() {
    WaterPattern pattern;
    pattern.rgba.resize(static_cast<std::size_t>(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / kSize, v = (static_cast<float>(y) + 0.5f) / kSize;
            const float edge = cellEdge(u, v, 6, 11);
            // Full brightness on an edge, nothing from 0.3 outward; halfway, at 0.15, the cube
            // leaves 0.125.
            const float caustic = std::pow(1.0f - std::clamp(edge / 0.3f, 0.0f, 1.0f), 3.0f);
            const float warp = valueNoise(u, v, 4, 3) * 2.2f;
            // Whole numbers of waves, 3 across u and 1 across v, let the sine meet itself at the
            // borders.
            const float ripple = 0.5f + 0.5f * std::sin(kTau * (3.0f * u + 1.0f * v) + warp * kTau * 0.5f);
            const float patches =
                0.55f * valueNoise(u, v, 4, 5) + 0.3f * valueNoise(u, v, 8, 9) + 0.15f * valueNoise(u, v, 32, 13);
            std::uint8_t* p = &pattern.rgba[(static_cast<std::size_t>(y) * kSize + x) * 4];
            p[0] = byte(caustic);
            p[1] = byte(ripple);
            p[2] = byte(patches);
            p[3] = 255;
        }
    return pattern;
}

std::vector<std::uint8_t> WaterPattern::halved(const std::vector<std::uint8_t>& rgba, int size) {
    if (size < 2) return rgba;  // one pixel is its own last level
    const int half = size / 2;
    const std::size_t row = static_cast<std::size_t>(size) * 4;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(half) * half * 4);
    for (int y = 0; y < half; ++y)
        for (int x = 0; x < half; ++x)
            for (int c = 0; c < 4; ++c) {
                // Index of the block's top left pixel; the other three are one pixel right, one
                // row down, and both. An odd size leaves out the last row and column.
                const std::size_t at = static_cast<std::size_t>(2 * y) * row + static_cast<std::size_t>(2 * x) * 4 + c;
                const int sum = rgba[at] + rgba[at + 4] + rgba[at + row] + rgba[at + row + 4];
                // Adding 2 rounds to nearest: a sum of 10 gives 3, not 2.
                out[(static_cast<std::size_t>(y) * half + x) * 4 + c] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
    return out;
}

}  // namespace platform::gl
