/*
 * Hands queued impressions to the hook one at a time, in the order posted, on a worker thread that
 * sleeps while the queue is empty. The mutex covers only the queue and the stop flag.
 */
#include "platform/sdk/ads/ImpressionDispatcher.h"

namespace platform::ads {

ImpressionDispatcher::ImpressionDispatcher(ConcurrentHook<const ImpressionData&>& hook, ErrorReport onHandlerError)
    : hook_(hook), onHandlerError_(std::move(onHandlerError)), worker_([this] { run(); }) {}

ImpressionDispatcher::~ImpressionDispatcher() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void ImpressionDispatcher::post(ImpressionData impression) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(impression));
    }
    wake_.notify_one();
}

void ImpressionDispatcher::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        if (pending_.empty()) return;  // stopping, and nothing left to deliver
        ImpressionData next = std::move(pending_.front());
        pending_.pop_front();
        // Unlocked during the raise, so post() does not wait for handlers and a handler may itself
        // post without a deadlock.
        lock.unlock();
        hook_.raiseGuarded(
            [this](const std::exception& error) {
                if (onHandlerError_) onHandlerError_(error.what());
            },
            next);
        lock.lock();
    }
}

}  // namespace platform::ads
