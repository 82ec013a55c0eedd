// Where a service sends its lines: usually the debug console's one logging call, with the level
// and tag kept. A function of the written text alone (a test's list of lines, a tool printing to
// standard error) is taken too, and is handed each line as the console would write it.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/LogTag.h"

namespace platform {

namespace detail {
template <class F>
inline constexpr bool isStdFunction = false;
template <class Signature>
inline constexpr bool isStdFunction<std::function<Signature>> = true;
}  // namespace detail

class LogSink {
public:
    using Receiver = std::function<void(LogLevel, LogTag, std::string_view)>;

    LogSink() = default;
    LogSink(std::nullptr_t) {}
    template <class F>
    requires std::invocable<F&, LogLevel, LogTag, std::string_view> LogSink(F receiver)
        : receiver_(std::move(receiver)) {}
    template <class F>
    requires(std::invocable<F&, const std::string&> && !std::invocable<F&, LogLevel, LogTag, std::string_view>)
        LogSink(F lines) {
        if constexpr (detail::isStdFunction<F>) {
            if (!lines) return;  // an empty function: nowhere to send
        }
        receiver_ = [lines = std::move(lines)](LogLevel, LogTag tag, std::string_view text) mutable {
            lines(tag.written(text));
        };
    }

    void operator()(LogLevel level, LogTag tag, std::string_view text) const {
        if (receiver_) receiver_(level, tag, text);
    }
    explicit operator bool() const { return static_cast<bool>(receiver_); }

private:
    Receiver receiver_;
};

}  // namespace platform
