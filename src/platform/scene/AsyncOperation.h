// An asynchronous scene load: progress 0..1 over a few frames, then done. Progress stops at 0.9
// while activation is held back; activation happens between two frames.
#pragma once

#include <memory>

namespace platform {

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;

    // Engine side.
    void advance(float amount) {
        float next = progress_ + amount;
        progress_ = next > kReadyProgress ? kReadyProgress : next;
    }
    bool readyToActivate() const { return progress_ >= kReadyProgress && allowSceneActivation; }
    void finish() {
        progress_ = 1.0f;
        done_ = true;
    }

    static constexpr float kReadyProgress = 0.9f;

private:
    float progress_ = 0.0f;
    bool done_ = false;
};

}  // namespace platform
