// Work handed to the main thread from any thread: the SDKs post their continuations and events
// here, and the engine runs them once per frame, in the order posted.
#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

class MainThreadQueue {
public:
    void post(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(work));
    }

    // Runs everything posted so far; work posted while draining waits for the next drain.
    void drain() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(pending_);
        }
        for (auto& work : batch) work();
    }

    // As drain, but work that throws is reported to onError and the rest still runs.
    template <class OnError>
    void drainGuarded(OnError&& onError) {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(pending_);
        }
        for (auto& work : batch) {
            try {
                work();
            } catch (const std::exception& error) {
                onError(error);
            }
        }
    }

    bool empty() const {
        std::lock_guard lock(mutex_);
        return pending_.empty();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace platform
