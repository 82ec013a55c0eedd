// Local date-time: calendar arithmetic, the text form that must read back exactly, and the
// replaceable "now".
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>
#include <string>

#include "platform/core/LocalDateTime.h"

namespace {

using platform::LocalDateTime;

// Builds a moment for the tests below from parts known to be valid. It uses EXPECT rather than
// ASSERT because ASSERT returns without a value and so works only in void functions. Parts that
// fromParts refuses, such as 29 February 2026, therefore mark the test as failed and the caller
// goes on with minValue().
LocalDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int us = 0) {
    const auto moment = LocalDateTime::fromParts(y, mo, d, h, mi, s, us);
    EXPECT_TRUE(moment) << y << "-" << mo << "-" << d;
    return moment.value_or(LocalDateTime::minValue());
}

TEST(LocalDateTime, PartsReadBackThroughTheAccessorsAndText) {
    // Every field has a different value, so an accessor returning its neighbour's field would
    // show. The one-digit minute and second also prove the zero padding in the text.
    const LocalDateTime moment = at(2026, 12, 23, 14, 5, 9, 123456);
    EXPECT_EQ(moment.year(), 2026);
    EXPECT_EQ(moment.month(), 12);
    EXPECT_EQ(moment.day(), 23);
    EXPECT_EQ(moment.hour(), 14);
    EXPECT_EQ(moment.minute(), 5);
    EXPECT_EQ(moment.second(), 9);
    EXPECT_EQ(moment.microsecond(), 123456);
    EXPECT_EQ(moment.toText(), "2026-12-23T14:05:09.123456");
    EXPECT_EQ(LocalDateTime::minValue().toText(), "0001-01-01T00:00:00.000000");
    EXPECT_EQ(LocalDateTime::maxValue().toText(), "9999-12-31T23:59:59.999999");
    // A default-constructed moment is a valid date, the earliest one, and not a separate empty
    // state.
    EXPECT_EQ(LocalDateTime(), LocalDateTime::minValue());
}

TEST(LocalDateTime, TextRoundTripsExactly) {
    // The moments cover both ends of the range, a single microsecond, a year that needs padding to
    // four digits (0001), leap days, and dates on both sides of 1970.
    const LocalDateTime moments[] = {
        LocalDateTime::minValue(),           LocalDateTime::maxValue(),
        at(2024, 2, 29, 23, 59, 59, 999999), at(1970, 1, 1),
        at(1600, 3, 1, 0, 0, 0, 1),          at(2000, 2, 29, 12),
        at(2026, 12, 31, 23, 59, 59, 0),     at(1, 12, 31, 1, 2, 3, 4),
    };
    for (const LocalDateTime& moment : moments) {
        const auto back = LocalDateTime::parse(moment.toText());
        // ASSERT stops here on a failed parse, since the next line dereferences the result.
        ASSERT_TRUE(back) << moment.toText();
        EXPECT_EQ(*back, moment) << moment.toText();
    }
}

TEST(LocalDateTime, ParseRejectsAnythingButTheExactForm) {
    // Several rows keep the valid length of 26 characters, such as the trailing space and the
    // signed year, so a length check alone would let them through. The date rows are well formed
    // but name days that do not exist.
    const char* rejected[] = {
        "",                             // an empty stored value
        "garbage",                      //
        "23/12/2026 14:05:09",          // a locale's short form
        "2026-12-23T14:05:09",          // no fraction
        "2026-12-23T14:05:09.12345",    // five fraction digits
        "2026-12-23T14:05:09.1234567",  // seven
        "2026-12-23 14:05:09.123456",   // space for T
        " 2026-12-23T14:05:09.123456",  // leading space (27 chars)
        "2026-12-23T14:05:09.12345 ",   // trailing space in place of a digit
        "+026-12-23T14:05:09.123456",   // sign in the year
        "2026-1a-23T14:05:09.123456",   // letter in a field
        "0000-01-01T00:00:00.000000",   // year 0
        "2026-00-10T00:00:00.000000",   // month 0
        "2026-13-10T00:00:00.000000",   // month 13
        "2026-02-29T00:00:00.000000",   // not a leap year
        "2100-02-29T00:00:00.000000",   // century, not a leap year
        "2026-04-31T00:00:00.000000",   // 30-day month
        "2026-12-00T00:00:00.000000",   // day 0
        "2026-12-23T24:00:00.000000",   // hour 24
        "2026-12-23T14:60:00.000000",   // minute 60
        "2026-12-23T14:05:60.000000",   // leap second
    };
    for (const char* text : rejected) EXPECT_FALSE(LocalDateTime::parse(text)) << '"' << text << '"';
    // The counterpart of the 2100 row: 2000 divides by 400, so its 29 February exists. It also
    // shows that the parser does not simply refuse everything.
    EXPECT_TRUE(LocalDateTime::parse("2000-02-29T00:00:00.000000"));
}

TEST(LocalDateTime, FromPartsRejectsOutOfRangeFields) {
    struct Row {
        const char* why;
        int y, mo, d, h, mi, s, us;
    };
    // Each row puts one field just outside its range and leaves the rest valid. 31 June passes a
    // plain 1 to 31 check and fails only against the length of its month.
    const Row table[] = {
        {"year 0", 0, 1, 1, 0, 0, 0, 0},
        {"year 10000", 10000, 1, 1, 0, 0, 0, 0},
        {"month 13", 2026, 13, 1, 0, 0, 0, 0},
        {"31 June", 2026, 6, 31, 0, 0, 0, 0},
        {"negative hour", 2026, 1, 1, -1, 0, 0, 0},
        {"second 60", 2026, 1, 1, 0, 0, 60, 0},
        {"a whole second of micros", 2026, 1, 1, 0, 0, 0, 1000000},
        {"negative micros", 2026, 1, 1, 0, 0, 0, -1},
    };
    for (const Row& row : table) {
        EXPECT_FALSE(LocalDateTime::fromParts(row.y, row.mo, row.d, row.h, row.mi, row.s, row.us)) << row.why;
    }
}

TEST(LocalDateTime, ArithmeticCrossesDaysMonthsYearsAndLeapDays) {
    struct Row {
        const char* why;
        LocalDateTime from;
        // A pointer to member lets one table drive addSeconds, addMinutes and addDays, which must
        // therefore keep the same signature.
        LocalDateTime (LocalDateTime::*add)(double) const;
        double amount;
        LocalDateTime expected;
    };
    // 0.1 has no exact binary form, yet must give exactly 100000 microseconds. Steps beyond either
    // end stop at that end; 1e300 seconds is also far more than a 64-bit count can hold. NaN
    // compares false with every bound, so range checks alone would not catch it.
    const Row table[] = {
        {"a second back over new year", at(2027, 1, 1), &LocalDateTime::addSeconds, -1.0, at(2026, 12, 31, 23, 59, 59)},
        {"three minutes", at(2026, 12, 23, 23, 58, 30), &LocalDateTime::addMinutes, 3.0, at(2026, 12, 24, 0, 1, 30)},
        {"a day onto a leap day", at(2024, 2, 28, 12), &LocalDateTime::addDays, 1.0, at(2024, 2, 29, 12)},
        {"a day over a non-leap February", at(2026, 2, 28, 12), &LocalDateTime::addDays, 1.0, at(2026, 3, 1, 12)},
        {"half a day", at(2026, 1, 1), &LocalDateTime::addDays, 0.5, at(2026, 1, 1, 12)},
        {"a fraction rounds to the microsecond", at(2026, 1, 1), &LocalDateTime::addSeconds, 0.1,
         at(2026, 1, 1, 0, 0, 0, 100000)},
        {"366 days over a leap year", at(2024, 1, 1), &LocalDateTime::addDays, 366.0, at(2025, 1, 1)},
        {"past the end stops at the end", at(9999, 12, 31, 23), &LocalDateTime::addDays, 2.0,
         LocalDateTime::maxValue()},
        {"before the start stops at the start", at(1, 1, 1, 0, 0, 5), &LocalDateTime::addSeconds, -10.0,
         LocalDateTime::minValue()},
        {"an enormous step stops at the end", LocalDateTime::minValue(), &LocalDateTime::addSeconds, 1e300,
         LocalDateTime::maxValue()},
        {"NaN changes nothing", at(2026, 5, 5), &LocalDateTime::addSeconds, std::nan(""), at(2026, 5, 5)},
    };
    for (const Row& row : table) {
        // The parentheses around row.from.*row.add are required, because a call binds more tightly
        // than .* does. Comparing the texts makes a failure print readable dates.
        EXPECT_EQ((row.from.*row.add)(row.amount).toText(), row.expected.toText()) << row.why;
    }
}

TEST(LocalDateTime, SecondsSinceIsSignedAndComparisonsFollowTime) {
    const LocalDateTime start = at(2026, 12, 23, 10);
    // 3 minutes are 180 seconds, plus 0.25, which binary holds exactly: 180.25 one way and -180.25
    // the other.
    const LocalDateTime later = start.addMinutes(3).addSeconds(0.25);
    EXPECT_DOUBLE_EQ(later.secondsSince(start), 180.25);
    EXPECT_DOUBLE_EQ(start.secondsSince(later), -180.25);
    EXPECT_LT(start, later);
    EXPECT_GT(later, start);
    EXPECT_EQ(start.addSeconds(1).addSeconds(-1), start);
    // One microsecond is the smallest step, and it must still make two moments differ.
    EXPECT_NE(start, start.addSeconds(0.000001));
    // The whole range is a finite number of seconds (the ads pacing starts from minValue()).
    EXPECT_NEAR(LocalDateTime::maxValue().secondsSince(LocalDateTime::minValue()), 315537897600.0, 1.0);
}

TEST(LocalDateTime, NowGoesThroughTheInstalledSourceUntilItIsRemoved) {
    const LocalDateTime fixed = at(2026, 3, 15, 8, 30);
    // The source is shared by the whole process, so it stays in force for later tests until it is
    // replaced.
    LocalDateTime::setNowSource([fixed] { return fixed; });
    EXPECT_EQ(LocalDateTime::now(), fixed);
    // Null brings back the system clock. The check above is an EXPECT, so this line runs even when
    // that check fails.
    LocalDateTime::setNowSource(nullptr);

    // The real time cannot be known in advance, so now() is held between two direct readings.
    // Equality is allowed because the readings may fall on the same microsecond.
    const LocalDateTime before = LocalDateTime::systemNow();
    const LocalDateTime now = LocalDateTime::now();
    const LocalDateTime after = LocalDateTime::systemNow();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

// The analytics store's form: three fraction digits, cut so that a moment never shows in the
// next millisecond (or, at .9995, the next second).
TEST(LocalDateTime, MillisecondTextKeepsMillisecondsZeroPaddedAndCut) {
    using namespace std::chrono;
    struct Case {
        const char* why;
        microseconds fraction;
        const char* ends;
    };
    // The second row is 5999 microseconds: cutting gives 005, rounding would give 006. In the
    // third, rounding 999999 would make 1000 milliseconds and carry into second 08.
    const Case cases[] = {
        {"zero padded", milliseconds{5}, "07.005"},
        {"cut, not rounded", milliseconds{5} + microseconds{999}, "07.005"},
        {"the second's last millisecond stays in it", microseconds{999'999}, "07.999"},
    };
    for (const Case& c : cases) {
        // The moment is built in UTC and fromSystemTime turns it into local time, so the hour, and
        // even the date, can vary with the machine's zone. Only the ending is compared for that
        // reason.
        const sys_time<microseconds> moment =
            sys_days{year{2024} / May / 1} + hours{14} + minutes{3} + seconds{7} + c.fraction;
        const std::string text = LocalDateTime::fromSystemTime(moment).toMillisecondText();
        // The length must be 23 before the text is indexed: on a text shorter than six characters,
        // size() - 6 would wrap round and substr would throw.
        ASSERT_EQ(text.size(), std::string("2024-05-01T14:03:07.005").size()) << c.why << ": " << text;
        // Seconds and their fractions are the same in every time zone.
        EXPECT_EQ(text.substr(text.size() - 6), c.ends) << c.why << ": " << text;
        // Index 10 comes right after the ten characters of the date.
        EXPECT_EQ(text[10], 'T') << text;
    }
}

TEST(LocalDateTime, SystemNowIsTheLocalCalendarOfTheSystemClock) {
    // Read before systemNow(), and in whole seconds, so the difference cannot be negative while
    // the clock runs forward. If this is taken at 12:00:00.9, expected is 12:00:00 and now is
    // about 0.9 seconds later.
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    const LocalDateTime now = LocalDateTime::systemNow();
    // std::tm counts years from 1900 and months from 0, while fromParts takes the calendar year
    // and months from 1.
    const LocalDateTime expected =
        at(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    EXPECT_GE(now.secondsSince(expected), 0.0);
    // Five seconds leave room for a slow machine, yet a result in UTC on a machine in another zone
    // would miss by far more.
    EXPECT_LT(now.secondsSince(expected), 5.0);
}

}  // namespace
