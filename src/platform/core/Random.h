// The one shared random generator. Float ranges include both ends, integer ranges exclude the
// upper end. The game never seeds it; a runner may, for replays and tests.
// Draws are mapped to ranges here, not by the standard library's distributions: libc++ and
// libstdc++ map the same draws to other numbers, and a seed must give the same level everywhere.
#pragma once

#include <cstdint>
#include <random>

namespace platform {

class Random {
public:
    Random();  // seeded from the device
    explicit Random(std::uint32_t seed) : engine_(seed) {}
    // The one generator the whole game draws from.
    static Random& shared();
    void seed(std::uint32_t seed) { engine_.seed(seed); }
    // Uniform in [min, max]; with min > max the value lies in [max, min].
    float range(float min, float max);
    // Uniform in [min, max); min when max <= min, without a draw.
    int range(int min, int max);
    // Uniform in [0, 1], both ends included.
    float value();
    // Uniform in [0, 1), the upper end excluded, to double precision; takes two draws.
    double fraction();
    // What fraction() makes of its two draws, the first one being the low word.
    static double fractionOf(std::uint32_t first, std::uint32_t second);

private:
    std::mt19937 engine_;
};

}  // namespace platform
