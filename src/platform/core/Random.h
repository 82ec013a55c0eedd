// The one shared random generator. Float ranges include both ends, integer ranges exclude the
// upper end. The game never seeds it; a runner may, for replays and tests.
#pragma once

#include <cstdint>
#include <random>

namespace platform {

class Random {
public:
    Random();  // seeded from the device
    // The one generator the whole game draws from.
    static Random& shared();
    void seed(std::uint32_t seed) { engine_.seed(seed); }
    // Uniform in [min, max]; with min > max the value lies in [max, min].
    float range(float min, float max);
    // Uniform in [min, max); min when max <= min.
    int range(int min, int max);
    // Uniform in [0, 1], both ends included.
    float value();

private:
    std::mt19937 engine_;
};

}  // namespace platform
