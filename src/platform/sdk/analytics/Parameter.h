// One named parameter of an analytics event: a 64-bit integer, a double or a text.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace platform::analytics {

using ParameterValue = std::variant<std::int64_t, double, std::string>;

struct Parameter {
    std::string name;
    ParameterValue value;

    Parameter() = default;
    // Any integer becomes an int64, any floating value a double, anything text-like a text, so
    // a call site never has to spell out the variant.
    template <std::integral T>
    requires(!std::same_as<T, bool>) Parameter(std::string paramName, T number)
        : name(std::move(paramName)), value(static_cast<std::int64_t>(number)) {}
    template <std::floating_point T>
    Parameter(std::string paramName, T number) : name(std::move(paramName)), value(static_cast<double>(number)) {}
    Parameter(std::string paramName, std::string_view text) : name(std::move(paramName)), value(std::string(text)) {}
    Parameter(std::string paramName, const char* text) : name(std::move(paramName)), value(std::string(text)) {}
    Parameter(std::string paramName, std::string text) : name(std::move(paramName)), value(std::move(text)) {}
    Parameter(std::string paramName, ParameterValue typedValue)
        : name(std::move(paramName)), value(std::move(typedValue)) {}

    bool operator==(const Parameter&) const = default;
};

// A parameter over texts the caller owns, for logging without building strings: the service
// copies it into buffers of its own.
using ParameterViewValue = std::variant<std::int64_t, double, std::string_view>;

struct ParameterView {
    std::string_view name;
    ParameterViewValue value;

    template <std::integral T>
    requires(!std::same_as<T, bool>) ParameterView(std::string_view paramName, T number)
        : name(paramName), value(static_cast<std::int64_t>(number)) {}
    template <std::floating_point T>
    ParameterView(std::string_view paramName, T number) : name(paramName), value(static_cast<double>(number)) {}
    ParameterView(std::string_view paramName, std::string_view text) : name(paramName), value(text) {}
    ParameterView(std::string_view paramName, const char* text) : name(paramName), value(std::string_view(text)) {}
    ParameterView(std::string_view paramName, const std::string& text)
        : name(paramName), value(std::string_view(text)) {}
    // A view of a parameter, which must outlive it.
    explicit ParameterView(const Parameter& parameter);
};

inline ParameterViewValue viewOf(const ParameterValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return std::string_view(*text);
    if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
    return std::get<double>(value);
}

inline ParameterView::ParameterView(const Parameter& parameter)
    : name(parameter.name), value(viewOf(parameter.value)) {}

}  // namespace platform::analytics
