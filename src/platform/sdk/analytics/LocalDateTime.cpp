/*
 * Formats a moment as text in two parts: strftime writes the local date and time from whole
 * seconds, then the milliseconds are appended behind them.
 */
#include "platform/sdk/analytics/LocalDateTime.h"

#include <cstdio>
#include <ctime>

namespace platform::analytics {

std::string localDateTimeText(std::chrono::system_clock::time_point moment) {
    using namespace std::chrono;
    const auto sinceEpoch = moment.time_since_epoch();
    // Floor keeps the remainder at 0 to 999 even before 1970: -0.25 s becomes -1 s plus 750 ms.
    const auto wholeSeconds = floor<seconds>(sinceEpoch);
    const auto millis = duration_cast<milliseconds>(sinceEpoch - wholeSeconds).count();
    const std::time_t secs = static_cast<std::time_t>(wholeSeconds.count());
    std::tm local{};
    localtime_r(&secs, &local);
    char text[40];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    std::snprintf(text + length, sizeof text - length, ".%03d", static_cast<int>(millis));
    return text;
}

std::string localDateTimeNow() { return localDateTimeText(std::chrono::system_clock::now()); }

}  // namespace platform::analytics
