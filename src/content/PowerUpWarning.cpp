#include "content/PowerUpWarning.h"

#include <cmath>

namespace content {
namespace {

constexpr float kTau = 6.28318530718f;
constexpr int kStep = 20;
constexpr int kSpent = 10000;

}  // namespace

float PowerUpWarning::secondsLeft(int counter, float frameSeconds) {
    if (counter <= 0 || counter >= kSpent) return -1.0f;
    return static_cast<float>((kSpent - counter) / kStep) * frameSeconds;
}

float PowerUpWarning::shareLeft(int counter) {
    if (counter <= 0 || counter >= kSpent) return 0.0f;
    return static_cast<float>(kSpent - counter) / static_cast<float>(kSpent - kStep);
}

float PowerUpWarning::strength(float secondsLeft) {
    if (secondsLeft < 0.0f || secondsLeft >= kSeconds) return 1.0f;
    // The blink rate climbs evenly from the first rate to the last; its phase is the rate's integral,
    // so the blinks shorten smoothly and the look starts from full at the warning's start.
    const float into = kSeconds - secondsLeft;
    const float blinks = kFirstBlinks * into + (kLastBlinks - kFirstBlinks) * into * into / (2.0f * kSeconds);
    const float wave = 0.5f + 0.5f * std::cos(kTau * blinks);
    return kDim + (1.0f - kDim) * wave;
}

}  // namespace content
