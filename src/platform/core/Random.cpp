#include "platform/core/Random.h"

namespace platform {

Random::Random() : engine_(std::random_device{}()) {}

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

int Random::range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<long long> pick(min, static_cast<long long>(max) - 1);
    return static_cast<int>(pick(engine_));
}

}  // namespace platform

namespace platform {
Random& Random::shared() {
    static Random generator;
    return generator;
}
}  // namespace platform
