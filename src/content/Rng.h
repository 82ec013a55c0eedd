// A small deterministic generator for content: the same seed always gives the same rock, coral or
// melody. It is separate from the game's shared generator so that building content never shifts
// the game's random sequence (replays depend on it).
#pragma once

#include <cstdint>

namespace content {

class Rng {
public:
    explicit Rng(std::uint32_t seed);

    std::uint32_t next();
    // Uniform float in [min, max].
    float range(float min, float max);
    // Uniform integer in [min, max), min when the range is empty.
    int rangeInt(int min, int max);

private:
    std::uint64_t state_;
};

}  // namespace content
