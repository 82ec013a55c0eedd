// PCG32 (O'Neill): tiny, fast and well distributed, enough for shapes and tunes.
#include "content/Rng.h"

namespace content {

Rng::Rng(std::uint32_t seed)
    : state_(0x853c49e6748fea9bULL ^ (static_cast<std::uint64_t>(seed) * 0x9e3779b97f4a7c15ULL)) {
    // Drops the first output, so the seed has gone through one multiply and add before a caller
    // gets a number.
    next();
}

std::uint32_t Rng::next() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // Masking with 31 turns a left shift of 32, undefined when rot is 0, into 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Rng::range(float min, float max) {
    // 24 bits fit a float exactly, and dividing by 2^24 - 1 lets max itself come up.
    const float unit = static_cast<float>(next() >> 8) / static_cast<float>((1u << 24) - 1);
    return min + (max - min) * unit;
}

int Rng::rangeInt(int min, int max) {
    if (max <= min) return min;
    const auto span = static_cast<std::uint32_t>(max - min);
    return min + static_cast<int>(next() % span);
}

}  // namespace content
