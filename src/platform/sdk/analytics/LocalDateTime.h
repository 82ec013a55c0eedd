// The local date-time text the event store records: ISO 8601 in the device's time zone, with
// milliseconds, e.g. "2024-05-01T14:03:27.512". Independent of the locale, so it always reads back.
#pragma once

#include <chrono>
#include <string>

namespace platform::analytics {

std::string localDateTimeText(std::chrono::system_clock::time_point moment);
std::string localDateTimeNow();
// The same text into a string that keeps its room, so an event's time costs no allocation.
void assignLocalDateTime(std::chrono::system_clock::time_point moment, std::string& into);

}  // namespace platform::analytics
