/*
 * Keeps a local date and time as one count of microseconds and converts between that count,
 * calendar fields and text. Checked fields, including those parse cuts from text and those the
 * system clock yields, become a count in fromParts; civil turns the count back into a date for the
 * getters and the text writers. Day numbers are computed relative to 1970 and shifted by
 * kEpochDays, so the stored count starts at year 1. Results stay within 0..kMaxMicros, which the
 * remainder arithmetic in the getters relies on. The replaceable source behind now() is state
 * shared by the whole process.
 */
#include "platform/core/LocalDateTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace platform {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;

// Days from 1970-01-01 in the proleptic Gregorian calendar (H. Hinnant's days_from_civil).
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last: 2024-02-29 becomes year 2023, day 365 counted from 0.
    y -= m <= 2;
    // Integer division truncates toward zero; taking off 399 first makes it round down for
    // negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // The fraction gives the days before a month counted from March: 0 for March, 31 for April, 61
    // for May.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

constexpr std::int64_t kEpochDays = daysFromCivil(1, 1, 1);
// The start of the day after 9999-12-31, less one microsecond.
constexpr std::int64_t kMaxMicros = (daysFromCivil(9999, 12, 31) - kEpochDays + 1) * kMicrosPerDay - 1;

constexpr bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

constexpr int daysInMonth(int year, int month) {
    // The month indexes the table unchecked, so callers must have verified 1..12 first.
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

std::function<LocalDateTime()>& nowSource() {
    static std::function<LocalDateTime()> source;
    return source;
}

// Reads exactly `count` decimal digits; -1 when any of them is not a digit.
int digits(std::string_view text, std::size_t at, std::size_t count) {
    // The caller guarantees that the range lies inside the text. No sign is accepted, so -1 cannot
    // be mistaken for a value read.
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

LocalDateTime LocalDateTime::now() {
    const auto& source = nowSource();
    // A source must not call now() itself, which would recurse without end; systemNow() goes round
    // the source.
    return source ? source() : systemNow();
}

void LocalDateTime::setNowSource(std::function<LocalDateTime()> source) { nowSource() = std::move(source); }

LocalDateTime LocalDateTime::systemNow() { return fromSystemTime(std::chrono::system_clock::now()); }

LocalDateTime LocalDateTime::fromSystemTime(std::chrono::system_clock::time_point moment) {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(moment.time_since_epoch());
    // Rounding down keeps the remainder non-negative before 1970: -0.25 s splits into second -1
    // and 750000 microseconds. Truncation would leave a negative fraction, which fromParts
    // refuses.
    const auto wholeSeconds = floor<seconds>(sinceEpoch);
    const std::time_t secs = static_cast<std::time_t>(wholeSeconds.count());
    std::tm local{};
    if (!localtime_r(&secs, &local)) return minValue();
    // A leap second (tm_sec 60) is shown as the last second of its minute.
    const auto civil = fromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                 std::min(local.tm_sec, 59), static_cast<int>((sinceEpoch - wholeSeconds).count()));
    return civil.value_or(minValue());
}

LocalDateTime LocalDateTime::minValue() { return LocalDateTime(0); }

LocalDateTime LocalDateTime::maxValue() { return LocalDateTime(kMaxMicros); }

std::optional<LocalDateTime> LocalDateTime::fromParts(int year, int month, int day, int hour, int minute, int second,
                                                      int microsecond) {
    // The month has to be checked before daysInMonth uses it as an index.
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return std::nullopt;
    }
    if (microsecond < 0 || microsecond >= kMicrosPerSecond) return std::nullopt;
    const std::int64_t days =
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpochDays;
    const std::int64_t seconds = (hour * 60 + minute) * 60 + second;
    return LocalDateTime(days * kMicrosPerDay + seconds * kMicrosPerSecond + microsecond);
}

std::optional<LocalDateTime> LocalDateTime::parse(std::string_view text) {
    // 0123456789012345678901234
    // YYYY-MM-DDTHH:MM:SS.ffffff
    if (text.size() != 26) return std::nullopt;
    constexpr std::pair<std::size_t, char> separators[] = {{4, '-'},  {7, '-'},  {10, 'T'},
                                                           {13, ':'}, {16, ':'}, {19, '.'}};
    for (const auto& [at, c] : separators) {
        if (text[at] != c) return std::nullopt;
    }
    const int fields[] = {digits(text, 0, 4),  digits(text, 5, 2),  digits(text, 8, 2), digits(text, 11, 2),
                          digits(text, 14, 2), digits(text, 17, 2), digits(text, 20, 6)};
    // Only non-digits are caught here; a well-formed but impossible date such as 30 February is
    // refused by fromParts.
    for (const int field : fields) {
        if (field < 0) return std::nullopt;
    }
    return fromParts(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]);
}

LocalDateTime LocalDateTime::addSeconds(double seconds) const {
    // NaN fails both comparisons below and would reach llround, whose result is then unspecified.
    if (std::isnan(seconds)) return *this;
    const double delta = seconds * static_cast<double>(kMicrosPerSecond);
    // Any step longer than the whole range lands on an end; smaller ones fit an int64 sum.
    if (delta > static_cast<double>(kMaxMicros)) return maxValue();
    if (delta < -static_cast<double>(kMaxMicros)) return minValue();
    const std::int64_t moved = micros_ + std::llround(delta);
    return LocalDateTime(std::clamp<std::int64_t>(moved, 0, kMaxMicros));
}

double LocalDateTime::secondsSince(const LocalDateTime& other) const {
    // Subtracting as integers first keeps short spans exact to the microsecond before the
    // conversion to double, which loses single microseconds only beyond about 285 years.
    return static_cast<double>(micros_ - other.micros_) / static_cast<double>(kMicrosPerSecond);
}

std::string LocalDateTime::toText() const {
    // Converted once for all three date fields, since year(), month() and day() would each repeat
    // the work.
    const Civil date = civil();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%06d", date.year, date.month, date.day, hour(),
                  minute(), second(), microsecond());
    return text;
}

std::string LocalDateTime::toMillisecondText() const {
    std::string text;
    assignMillisecondText(text);
    return text;
}

void LocalDateTime::assignMillisecondText(std::string& into) const {
    const Civil date = civil();
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", date.year, date.month,
                                     date.day, hour(), minute(), second(), microsecond() / 1000);
    into.assign(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

LocalDateTime::Civil LocalDateTime::civil() const {
    // H. Hinnant's civil_from_days.
    const std::int64_t z = micros_ / kMicrosPerDay + kEpochDays + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out leap days before dividing by 365. For 2024-02-29 doe is 8765: 8765
    // / 365 would give 24, while (8765 - 6) / 365 gives the right 23.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Continuing that date, doy is 365, so mp is 1827 / 153 = 11, d is 365 - 337 + 1 = 29 and m is
    // 2, which moves the year on from 2023 to 2024.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

std::int64_t LocalDateTime::microsOfDay() const { return micros_ % kMicrosPerDay; }

int LocalDateTime::year() const { return civil().year; }
int LocalDateTime::month() const { return civil().month; }
int LocalDateTime::day() const { return civil().day; }
int LocalDateTime::hour() const { return static_cast<int>(microsOfDay() / (3600 * kMicrosPerSecond)); }
// At 14:05:09 the day has run 50709 seconds, or 845 whole minutes, and 845 % 60 is 5.
int LocalDateTime::minute() const { return static_cast<int>(microsOfDay() / (60 * kMicrosPerSecond) % 60); }
int LocalDateTime::second() const { return static_cast<int>(microsOfDay() / kMicrosPerSecond % 60); }
int LocalDateTime::microsecond() const { return static_cast<int>(micros_ % kMicrosPerSecond); }

}  // namespace platform
