// std::jthread as far as the game uses it: a thread joined when it goes out of scope.
#pragma once

#include <thread>
#include <utility>

namespace platform::compat {

class JoiningThread {
public:
    JoiningThread() noexcept = default;
    template <class F, class... Args>
    explicit JoiningThread(F&& f, Args&&... args) : thread_(std::forward<F>(f), std::forward<Args>(args)...) {}
    JoiningThread(JoiningThread&&) noexcept = default;
    JoiningThread& operator=(JoiningThread&& other) noexcept {
        if (thread_.joinable()) thread_.join();
        thread_ = std::move(other.thread_);
        return *this;
    }
    ~JoiningThread() {
        if (thread_.joinable()) thread_.join();
    }

    bool joinable() const noexcept { return thread_.joinable(); }
    void join() { thread_.join(); }
    std::thread::id get_id() const noexcept { return thread_.get_id(); }

private:
    std::thread thread_;
};

}  // namespace platform::compat
