// Stand-ins for the C++20 library pieces an older libc++ lacks (13, as the web toolchain ships):
// floating-point to_chars / from_chars and std::jthread. The web build includes this ahead of
// every source; with a library that has them it adds nothing.
#pragma once

#include <charconv>
#include <thread>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include "platform/core/compat/FloatChars.h"
#include "platform/core/compat/JoiningThread.h"

namespace std {
inline to_chars_result to_chars(char* first, char* last, float value) {
    return platform::compat::shortestChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return platform::compat::shortestChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return platform::compat::readFloating(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return platform::compat::readFloating(first, last, value);
}
using jthread = platform::compat::JoiningThread;
}  // namespace std
#endif
