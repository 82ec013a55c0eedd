#include "platform/core/Random.h"

#include <cmath>

namespace platform {

Random::Random() : engine_(std::random_device{}()) {}

Random& Random::shared() {
    static Random generator;
    return generator;
}

float Random::value() {
    // Both ends reachable: divide by the largest draw instead of one past it.
    const std::uint32_t draw = engine_();
    return static_cast<float>(static_cast<double>(draw) / static_cast<double>(std::mt19937::max()));
}

float Random::range(float min, float max) {
    const float t = value();
    const float result = min + (max - min) * t;
    // Rounding must not step outside the range.
    const float lo = min < max ? min : max;
    const float hi = min < max ? max : min;
    return result < lo ? lo : (result > hi ? hi : result);
}

// Lemire's nearly divisionless method, step for step as libstdc++ 12 runs it for a 32-bit
// generator, so the seeded traces recorded with GCC keep their numbers under any library.
int Random::range(int min, int max) {
    if (max <= min) return min;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    std::uint64_t product = std::uint64_t{engine_()} * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        // 2^32 mod span: the draws below it would favour the lower values.
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = std::uint64_t{engine_()} * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(min + static_cast<std::int64_t>(product >> 32));
}

double Random::fraction() {
    const std::uint32_t first = engine_();
    return fractionOf(first, engine_());
}

// As libstdc++ 12's generate_canonical<double, 53> builds it from a 32-bit generator: the first
// draw is the low word, the sum rounds once, and a sum that rounds up to 1 steps just below it.
double Random::fractionOf(std::uint32_t first, std::uint32_t second) {
    const double sum = static_cast<double>(first) + static_cast<double>(second) * 0x1p32;
    const double result = sum * 0x1p-64;
    return result < 1.0 ? result : std::nextafter(1.0, 0.0);
}

}  // namespace platform
