// JSON text of plain records over nlohmann::json. A record type provides to_json/from_json (for
// example with NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE); from_json may throw to reject a value.
// toJson writes compact text (no whitespace). fromJson never throws: a text that is not JSON, or
// not JSON of the record, comes back as a failure with the reason.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace platform {

template <class T>
std::string toJson(const T& record) {
    const nlohmann::json json = record;
    // Invalid UTF-8 in a text member is replaced rather than thrown at the caller.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <class T>
Result<T> fromJson(std::string_view text) {
    try {
        return nlohmann::json::parse(text.begin(), text.end()).template get<T>();
    } catch (const std::exception& error) {
        return fail(std::string(error.what()));
    }
}

}  // namespace platform
