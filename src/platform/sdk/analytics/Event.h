// An analytics event as the service keeps it: when it arrived (local date-time text), its name and
// its parameters in the order given.
#pragma once

#include <string>
#include <vector>

#include "platform/sdk/analytics/Parameter.h"

namespace platform::analytics {

struct Event {
    std::string time;
    std::string name;
    std::vector<Parameter> params;

    bool operator==(const Event&) const = default;
};

}  // namespace platform::analytics
