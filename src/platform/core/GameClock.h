// Game time: seconds since the game started as a 32-bit float, the frame time, the fixed step of
// the physics ticks and the frame count. Advanced by the engine at the start of every frame.
#pragma once

#include <cstdint>

namespace platform {

class GameClock {
public:
    float time() const { return static_cast<float>(time_); }
    double preciseTime() const { return time_; }
    float deltaTime() const { return delta_; }
    float fixedDeltaTime() const { return fixedDelta_; }
    std::uint64_t frameCount() const { return frames_; }

    void setFixedDeltaTime(float step) { fixedDelta_ = step; }
    void advance(float delta) {
        delta_ = delta;
        time_ += delta;
        ++frames_;
    }

private:
    double time_ = 0;
    float delta_ = 0;
    float fixedDelta_ = 0.02f;
    std::uint64_t frames_ = 0;
};

}  // namespace platform
