// JSON text of plain records over nlohmann::json. A record type provides to_json/from_json (for
// example with NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE); from_json may throw to reject a value.
// toJson writes compact text (no whitespace). fromJson never throws: a text that is not JSON, or
// not JSON of the record, comes back as a result without a value and with the reason.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

template <class T>
struct JsonResult {
    std::optional<T> value;
    std::string error;  // why there is no value; empty when there is one

    explicit operator bool() const { return value.has_value(); }
};

template <class T>
std::string toJson(const T& record) {
    const nlohmann::json json = record;
    // Invalid UTF-8 in a text member is replaced rather than thrown at the caller.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <class T>
JsonResult<T> fromJson(std::string_view text) {
    JsonResult<T> result;
    try {
        result.value = nlohmann::json::parse(text.begin(), text.end()).template get<T>();
    } catch (const std::exception& error) {
        result.error = error.what();
    }
    return result;
}

}  // namespace platform
