// Floating-point to_chars / from_chars written over printf and strtod, giving the text the
// standard asks for: the shortest digits that read back to the same value, fixed or scientific,
// whichever is shorter (fixed on a tie), as libstdc++ writes it. Traces depend on that text.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace platform::compat {

template <class T>
T readBack(const char* text) {
    if constexpr (sizeof(T) == sizeof(float))
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

// Digits "d1d2...dn" and the decimal exponent e with value = 0.d1d2...dn * 10^e.
template <class T>
void shortestDigits(T value, std::string& digits, int& exponent) {
    char text[64];
    for (int precision = 1; precision <= std::numeric_limits<T>::max_digits10; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(value));
        if (readBack<T>(text) == value) break;
    }
    char* e = std::strchr(text, 'e');
    exponent = std::atoi(e + 1) + 1;
    digits.clear();
    for (const char* c = text; c < e; ++c)
        if (*c >= '0' && *c <= '9') digits += *c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

inline std::string fixedText(const std::string& digits, int exponent) {
    const int n = static_cast<int>(digits.size());
    if (exponent <= 0) return "0." + std::string(static_cast<std::size_t>(-exponent), '0') + digits;
    if (exponent >= n) return digits + std::string(static_cast<std::size_t>(exponent - n), '0');
    return digits.substr(0, static_cast<std::size_t>(exponent)) + "." +
           digits.substr(static_cast<std::size_t>(exponent));
}

inline std::string scientificText(const std::string& digits, int exponent) {
    std::string text = digits.substr(0, 1);
    if (digits.size() > 1) text += "." + digits.substr(1);
    const int e = exponent - 1;
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
    return text + tail;
}

template <class T>
std::to_chars_result shortestChars(char* first, char* last, T value) {
    std::string text;
    if (std::isnan(value)) {
        text = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        text = value < 0 ? "-inf" : "inf";
    } else if (value == 0) {
        text = std::signbit(value) ? "-0" : "0";
    } else {
        std::string digits;
        int exponent = 0;
        shortestDigits(std::fabs(value), digits, exponent);
        std::string fixed = fixedText(digits, exponent);
        // A whole number past the shortest digits is written out exactly, as libstdc++ does
        // (same length as the padded digits, so the choice below is the same).
        if (exponent >= static_cast<int>(digits.size())) {
            char whole[400];
            std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(value)));
            fixed = whole;
        }
        const std::string scientific = scientificText(digits, exponent);
        text = (value < 0 ? "-" : "") + (fixed.size() <= scientific.size() ? fixed : scientific);
    }
    if (static_cast<std::ptrdiff_t>(text.size()) > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

// The general format: an optional '-', no '+', no leading space, no hexadecimal prefix.
template <class T>
std::from_chars_result readFloating(const char* first, const char* last, T& value) {
    const char* body = first != last && *first == '-' ? first + 1 : first;
    if (body == last || !(std::isdigit(static_cast<unsigned char>(*body)) || *body == '.' || *body == 'i' ||
                          *body == 'I' || *body == 'n' || *body == 'N'))
        return {first, std::errc::invalid_argument};
    std::string text(first, last);
    if (last - body >= 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X'))
        text.resize(static_cast<std::size_t>(body + 1 - first));
    char* end = nullptr;
    errno = 0;
    T read;
    if constexpr (sizeof(T) == sizeof(float))
        read = std::strtof(text.c_str(), &end);
    else
        read = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE && (std::isinf(read) || read == 0)) return {stop, std::errc::result_out_of_range};
    value = read;
    return {stop, std::errc()};
}

}  // namespace platform::compat
