#include "platform/sdk/analytics/EventJson.h"

#include <nlohmann/json.hpp>

namespace platform::analytics {

std::string eventJsonLine(const Event& event) {
    // ordered_json keeps the keys in the order written: time, name, params.
    nlohmann::ordered_json line;
    line["time"] = event.time;
    line["name"] = event.name;
    nlohmann::ordered_json params = nlohmann::ordered_json::array();
    for (const Parameter& param : event.params) {
        nlohmann::ordered_json value;
        std::visit([&](const auto& v) { value = v; }, param.value);
        params.push_back(nlohmann::ordered_json::array({param.name, value}));
    }
    line["params"] = std::move(params);
    // A text that is not valid UTF-8 is printed with replacement characters, never a throw.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void writeJsonLines(std::ostream& out, const std::vector<Event>& events) {
    for (const Event& event : events) out << eventJsonLine(event) << '\n';
}

}  // namespace platform::analytics
