/*
 * Formats a clock moment as local date-time text; the two returning functions both go through
 * assignLocalDateTime, so the layout is set once.
 */
#include "platform/sdk/analytics/LocalDateTime.h"

#include <cstdio>
#include <ctime>

namespace platform::analytics {

void assignLocalDateTime(std::chrono::system_clock::time_point moment, std::string& into) {
    using namespace std::chrono;
    const auto sinceEpoch = moment.time_since_epoch();
    // Rounds down, not toward zero, so millis stays 0 to 999 before 1970 too: -0.5 s gives second
    // -1 and 500 ms.
    const auto wholeSeconds = floor<seconds>(sinceEpoch);
    const auto millis = duration_cast<milliseconds>(sinceEpoch - wholeSeconds).count();
    const std::time_t secs = static_cast<std::time_t>(wholeSeconds.count());
    std::tm local{};
    // Fills our own tm, not the shared one localtime uses, so concurrent calls cannot mix their
    // fields.
    localtime_r(&secs, &local);
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", local.tm_year + 1900,
                                     local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                                     static_cast<int>(millis));
    // A negative length means formatting failed, and leaves the text empty.
    into.assign(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::string localDateTimeText(std::chrono::system_clock::time_point moment) {
    std::string text;
    assignLocalDateTime(moment, text);
    return text;
}

std::string localDateTimeNow() { return localDateTimeText(std::chrono::system_clock::now()); }

}  // namespace platform::analytics
