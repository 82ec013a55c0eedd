// Events as JSON Lines, one object per event:
// {"time":"2024-05-01T14:03:27.512","name":"GET_PERL","params":[["count",3]]}
// Integers stay integers, doubles print in full precision, texts are escaped.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/sdk/analytics/Event.h"

namespace platform::analytics {

std::string eventJsonLine(const Event& event);
void writeJsonLines(std::ostream& out, const std::vector<Event>& events);

}  // namespace platform::analytics
