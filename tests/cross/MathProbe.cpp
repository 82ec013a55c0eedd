// Runs the float functions that game state goes through over many seeded inputs and prints every
// result, so that the outputs of two processors' builds can be compared bit for bit
// (tests/cross/mathcompare.py). "game" functions must agree; "libm" ones are there to show what the
// game's own paths step around.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/Vector3.h"

namespace {

struct Probe {
    const char* kind;  // "game" or "libm"
    const char* name;
    float lo, hi;  // range of the first input; the second is in [-1, 1]
    std::function<std::vector<float>(float, float)> run;
};

std::uint32_t next(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

float uniform(std::uint32_t& state, float lo, float hi) {
    return lo + (hi - lo) * (static_cast<float>(next(state)) * (1.0f / 16777216.0f));
}

const std::vector<Probe>& probes() {
    using platform::Vector3;
    static const std::vector<Probe> all = {
        {"game", "eulerFromQuaternion", 0, 360,
         [](float a, float b) {
             const Vector3 e = platform::eulerFromQuaternion(platform::quaternionFromEuler({b * 80, a, b * 170}));
             return std::vector<float>{e.x, e.y, e.z};
         }},
        {"game", "quaternionFromEuler", -720, 720,
         [](float a, float b) {
             const platform::Quaternion q = platform::quaternionFromEuler({b * 90, a, b * 45});
             return std::vector<float>{q.w, q.x, q.y, q.z};
         }},
        {"game", "sin", -100, 100, [](float a, float) { return std::vector<float>{std::sin(a)}; }},
        {"game", "cos", -100, 100, [](float a, float) { return std::vector<float>{std::cos(a)}; }},
        {"game", "fmod", -5000, 5000, [](float a, float) { return std::vector<float>{std::fmod(a, 360.0f)}; }},
        {"game", "sqrt", 0, 1e6f, [](float a, float) { return std::vector<float>{std::sqrt(a)}; }},
        {"libm", "asinf", -1, 1, [](float a, float) { return std::vector<float>{std::asin(a)}; }},
        {"libm", "atan2f", -1, 1, [](float a, float b) { return std::vector<float>{std::atan2(a, b)}; }},
    };
    return all;
}

}  // namespace

// probe [COUNT]: one line a result, "kind name input1 input2 result..." with floats as bit patterns.
int main(int argc, char** argv) {
    const long count = argc > 1 ? std::atol(argv[1]) : 100000;
    for (const Probe& probe : probes()) {
        std::uint32_t state = 12345;
        for (long i = 0; i < count; ++i) {
            const float a = uniform(state, probe.lo, probe.hi);
            const float b = uniform(state, -1, 1);
            std::printf("%s %s %08x %08x", probe.kind, probe.name, std::bit_cast<std::uint32_t>(a),
                        std::bit_cast<std::uint32_t>(b));
            for (float r : probe.run(a, b)) std::printf(" %08x", std::bit_cast<std::uint32_t>(r));
            std::printf("\n");
        }
    }
    return 0;
}
