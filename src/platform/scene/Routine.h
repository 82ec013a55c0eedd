// Timed routines as C++20 coroutines. A routine is a function returning Routine that co_awaits
//   WaitForSeconds{s}      s seconds of game time,
//   NextFrame{}            one frame,
//   WaitUntilDone{op}      until an asynchronous operation is done (checked once per frame).
// It is started through Component::startRoutine, runs at once up to its first wait, and is
// resumed by the engine's routine step; it ends when its component is destroyed.
#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

namespace platform {

class AsyncOperation;

struct RoutineWait {
    enum class Kind { None, Seconds, Frame, Operation };
    Kind kind = Kind::None;
    double until = 0;                   // game time for Seconds
    unsigned long long afterFrame = 0;  // frame count at suspension
    std::shared_ptr<AsyncOperation> operation;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    // Runs to the next wait; rethrows what the routine threw.
    void resume();
    RoutineWait& wait() { return handle_.promise().wait; }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
double routineNow();
unsigned long long routineFrame();
std::shared_ptr<AsyncOperation> keepAlive(AsyncOperation* operation);
}  // namespace detail

struct WaitForSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const {
        handle.promise().wait = {RoutineWait::Kind::Seconds, detail::routineNow() + seconds, detail::routineFrame(),
                                 nullptr};
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const {
        handle.promise().wait = {RoutineWait::Kind::Frame, 0, detail::routineFrame(), nullptr};
    }
    void await_resume() const noexcept {}
};

// Trivially destructible on purpose: GCC 12 can destroy a temporary awaitable twice, so the
// awaitable holds a plain pointer and the routine's wait holds the operation alive.
struct WaitUntilDone {
    WaitUntilDone(const std::shared_ptr<AsyncOperation>& op) : operation(op.get()) {}
    AsyncOperation* operation;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const {
        handle.promise().wait = {RoutineWait::Kind::Operation, 0, detail::routineFrame(), detail::keepAlive(operation)};
    }
    void await_resume() const noexcept {}
};

}  // namespace platform
