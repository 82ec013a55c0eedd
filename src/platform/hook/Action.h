// A callable with an identity, so that a handler bound to a hook can later be removed again.
// Two actions are equal when they were made from the same object and member function, or when
// one is a copy of the other (a lambda action gets a fresh identity when made).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

namespace platform {

template <class... Args>
class Action {
public:
    Action() = default;

    // A lambda or function: a new identity.
    template <class F>
        requires std::is_invocable_v<F&, Args...> && (!std::is_same_v<std::decay_t<F>, Action>)
    Action(F f) : fn_(std::move(f)), serial_(nextSerial()) {}

    // An object and one of its member functions: equal to every other action made from the same pair.
    template <class T>
    static Action bind(T* target, void (T::*method)(Args...)) {
        Action a;
        a.fn_ = [target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); };
        a.target_ = target;
        static_assert(sizeof(method) <= sizeof(a.method_), "member pointer larger than expected");
        std::memcpy(a.method_.data(), &method, sizeof(method));
        return a;
    }

    void operator()(Args... args) const {
        if (fn_) fn_(std::forward<Args>(args)...);
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }

    bool operator==(const Action& other) const {
        if (serial_ != 0 || other.serial_ != 0) return serial_ == other.serial_;
        return target_ == other.target_ && method_ == other.method_;
    }

private:
    static std::uint64_t nextSerial() {
        static std::atomic<std::uint64_t> counter{0};
        return ++counter;
    }

    std::function<void(Args...)> fn_;
    std::uint64_t serial_ = 0;        // non-zero for lambda actions
    const void* target_ = nullptr;    // for bound member functions
    std::array<unsigned char, 16> method_{};
};

}  // namespace platform
