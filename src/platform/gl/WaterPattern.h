// The water's tiling pattern, made at start-up: red holds the caustic cells (bright along the cell
// edges), green the sand ripples, blue broad patches. Every channel repeats across the square, so
// it can be sampled at any scale in world x/z. Plain CPU work, tested without GL.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::gl {

struct WaterPattern {
    static constexpr int kSize = 128;
    std::vector<std::uint8_t> rgba;  // kSize * kSize * 4

    static WaterPattern make();
    // The next mip level of a square RGBA image `size` pixels across: each 2x2 block averaged.
    static std::vector<std::uint8_t> halved(const std::vector<std::uint8_t>& rgba, int size);
};

}  // namespace platform::gl
