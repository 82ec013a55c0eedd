// A hook raised from a worker thread while the main thread binds and unbinds. Raising calls the
// handlers bound at that moment, in the order of binding. Once remove() returns, the removed
// handler is not running and will not be called again, so its owner may then be destroyed.
// NOTE: a handler must not wait for the thread that calls remove(), or both wait forever.
#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/hook/Action.h"

namespace platform::ads {

template <class... Args>
class ConcurrentHook {
public:
    using Handler = Action<Args...>;

    void add(Handler handler) {
        std::lock_guard lock(handlersMutex_);
        handlers_.push_back(std::move(handler));
    }

    // Removes one binding of the handler, the one made last; an unbound handler changes nothing.
    void remove(const Handler& handler) {
        // A handler that unbinds itself while raised must not wait for its own raise to end.
        std::unique_lock<std::mutex> raising(raiseMutex_, std::defer_lock);
        if (raisingThread_.load() != std::this_thread::get_id()) raising.lock();
        std::lock_guard lock(handlersMutex_);
        auto found = std::find(handlers_.rbegin(), handlers_.rend(), handler);
        if (found != handlers_.rend()) handlers_.erase(std::next(found).base());
    }

    // A handler that throws is reported to onError and the others still run: an exception
    // must not end the raising thread.
    template <class OnError>
    void raiseGuarded(OnError&& onError, Args... args) {
        std::lock_guard raising(raiseMutex_);
        raisingThread_ = std::this_thread::get_id();
        std::vector<Handler> snapshot;
        {
            std::lock_guard lock(handlersMutex_);
            snapshot = handlers_;
        }
        for (const Handler& handler : snapshot) {
            try {
                handler(args...);
            } catch (const std::exception& error) {
                onError(error);
            }
        }
        raisingThread_ = std::thread::id();
    }

    std::size_t size() const {
        std::lock_guard lock(handlersMutex_);
        return handlers_.size();
    }

private:
    std::mutex raiseMutex_;  // held for a whole raise, so remove() can wait it out
    std::atomic<std::thread::id> raisingThread_{};
    mutable std::mutex handlersMutex_;
    std::vector<Handler> handlers_;
};

}  // namespace platform::ads
