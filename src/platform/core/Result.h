// What the platform's fallible calls give back: a value, or the reason there is none. The reason is
// a message for a person by default (E = std::string); a caller that must tell failures apart
// names its own error type. Result<void> is the form for a call with nothing to give back.
//
//     Result<Image> read(const std::string& path) {
//         if (...) return fail("cannot open " + path);
//         return image;
//     }
//
// Reading the value of a failure, or the error of a success, is a programmer error: asserted, and
// without asserts it throws std::bad_variant_access (never a read of the wrong member).
#pragma once

#include <cassert>
#include <concepts>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace platform {

// The failing side of a Result, made by fail(): it keeps a value type and an error type apart even
// when both are strings.
template <class E>
struct Failure {
    E error;
};

template <class E>
Failure<std::decay_t<E>> fail(E&& error) {
    return {std::forward<E>(error)};
}

template <class T, class E = std::string>
class [[nodiscard]] Result {
public:
    using Value = T;
    using Error = E;

    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    template <class U>
    requires std::constructible_from<E, U&&> Result(Failure<U> failure)
        : state_(std::in_place_index<1>, std::move(failure.error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(checkedValue()); }
    const T& value() const& { return std::get<0>(checkedValue()); }
    T&& value() && { return std::get<0>(std::move(checkedValue())); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T valueOr(T fallback) const& { return ok() ? std::get<0>(state_) : std::move(fallback); }
    T valueOr(T fallback) && { return ok() ? std::get<0>(std::move(state_)) : std::move(fallback); }

    const E& error() const {
        assert(!ok() && "Result::error() of a success: check ok() first");
        return std::get<1>(state_);
    }

private:
    std::variant<T, E>& checkedValue() {
        assert(ok() && "Result::value() of a failure: check ok() first");
        return state_;
    }
    const std::variant<T, E>& checkedValue() const {
        assert(ok() && "Result::value() of a failure: check ok() first");
        return state_;
    }

    std::variant<T, E> state_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
public:
    using Value = void;
    using Error = E;

    Result() = default;  // success
    template <class U>
    requires std::constructible_from<E, U&&> Result(Failure<U> failure)
        : error_(std::in_place, std::move(failure.error)) {}

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }

    const E& error() const {
        assert(!ok() && "Result::error() of a success: check ok() first");
        return error_.value();
    }

private:
    std::optional<E> error_;
};

}  // namespace platform
