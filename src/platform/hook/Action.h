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
    requires std::is_invocable_v<F&, Args...> &&(!std::is_same_v<std::decay_t<F>, Action>)Action(F f)
        : fn_(std::move(f)), serial_(nextSerial()) {}

    // An object and one of its member functions: equal to every other action made from the same pair.
    template <class T>
    static Action bind(T* target, void (T::*method)(Args...)) {
        Action a;
        a.target_ = target;
        static_assert(sizeof(method) <= sizeof(a.method_), "member pointer larger than expected");
        std::memcpy(a.method_.data(), &method, sizeof(method));
        // Called through a plain function pointer rather than a std::function: an object pointer and
        // a member pointer are too big for std::function's inline room, so every copy (a hook copies
        // its handlers each time it is raised) would allocate.
        a.callBound_ = [](const void* object, const MethodBytes& bytes, Args... args) {
            void (T::*member)(Args...);
            std::memcpy(&member, bytes.data(), sizeof(member));
            (static_cast<T*>(const_cast<void*>(object))->*member)(std::forward<Args>(args)...);
        };
        return a;
    }

    void operator()(Args... args) const {
        if (callBound_)
            callBound_(target_, method_, std::forward<Args>(args)...);
        else if (fn_)
            fn_(std::forward<Args>(args)...);
    }
    explicit operator bool() const { return callBound_ != nullptr || static_cast<bool>(fn_); }

    bool operator==(const Action& other) const {
        if (serial_ != 0 || other.serial_ != 0) return serial_ == other.serial_;
        return target_ == other.target_ && method_ == other.method_;
    }

private:
    using MethodBytes = std::array<unsigned char, 16>;

    static std::uint64_t nextSerial() {
        static std::atomic<std::uint64_t> counter{0};
        return ++counter;
    }

    std::function<void(Args...)> fn_;                                        // lambda actions
    void (*callBound_)(const void*, const MethodBytes&, Args...) = nullptr;  // bound member functions
    std::uint64_t serial_ = 0;                                               // non-zero for lambda actions
    const void* target_ = nullptr;                                           // for bound member functions
    MethodBytes method_{};
};

}  // namespace platform
