// The device's local date and time to the microsecond, counted from 0001-01-01T00:00:00 of the
// local calendar. There is no time zone arithmetic: "now" is what the system clock shows in the
// device's zone, and a runner may replace it (e.g. start moment + game time for replays).
// Text form: ISO 8601 with six fraction digits, "2026-12-23T14:05:09.123456", the same in every
// locale, so a stored date still reads back after the device's language changes. The analytics
// store keeps three: "2026-12-23T14:05:09.123".
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class LocalDateTime {
public:
    LocalDateTime() = default;  // minValue()

    // The current moment through the installed source (the system clock when none is installed).
    static LocalDateTime now();
    // A null source restores the system clock.
    static void setNowSource(std::function<LocalDateTime()> source);
    static LocalDateTime systemNow();
    // The moment on the device's local calendar (minValue() when the system cannot say).
    static LocalDateTime fromSystemTime(std::chrono::system_clock::time_point moment);

    static LocalDateTime minValue();  // 0001-01-01T00:00:00.000000
    static LocalDateTime maxValue();  // 9999-12-31T23:59:59.999999
    // Empty when a field is out of range (month 13, 30 February, hour 24, year 0, ...).
    static std::optional<LocalDateTime> fromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                                  int second = 0, int microsecond = 0);
    // Reads exactly the form toText writes; anything else is empty.
    static std::optional<LocalDateTime> parse(std::string_view text);

    // Rounded to the microsecond. A result beyond minValue()..maxValue() stops at the nearer end;
    // NaN changes nothing.
    LocalDateTime addSeconds(double seconds) const;
    LocalDateTime addMinutes(double minutes) const { return addSeconds(minutes * 60.0); }
    LocalDateTime addDays(double days) const { return addSeconds(days * 86400.0); }
    // this - other, negative when other is later.
    double secondsSince(const LocalDateTime& other) const;

    std::string toText() const;
    // To the millisecond, cut (not rounded) so a moment never shows in the next second.
    std::string toMillisecondText() const;
    // The same text into a string that keeps its room, so an event's time costs no allocation.
    void assignMillisecondText(std::string& into) const;

    int year() const;
    int month() const;  // 1-12
    int day() const;    // 1-31
    int hour() const;
    int minute() const;
    int second() const;
    int microsecond() const;
    std::int64_t microsecondsSinceEpoch() const { return micros_; }

    auto operator<=>(const LocalDateTime&) const = default;
    bool operator==(const LocalDateTime&) const = default;

private:
    struct Civil {
        int year, month, day;
    };
    explicit LocalDateTime(std::int64_t micros) : micros_(micros) {}
    Civil civil() const;
    std::int64_t microsOfDay() const;

    std::int64_t micros_ = 0;
};

}  // namespace platform
