/*
 * Checks how the console turns log calls into written lines: the tag becomes a prefix, a line that
 * is too long is cut in the middle, and repeats are folded into a count. The constructor's flag
 * decides whether lines are also echoed to stdout or stderr. takeFrameLines() hands over the lines
 * gathered since it was last called, so a second call shows only what is new, while history() and
 * count() still know the older ones. The last tests cover LogSink, which passes a line on to a
 * plain function or to a console.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/DebugConsole.h"

namespace pearlsea_test {
namespace {

using platform::DebugConsole;
using platform::LogLevel;
using platform::LogSink;
using platform::LogTag;
namespace tag = platform::tag;

// Test lines are sized from the console's own limit, so they stay at or past it if the limit
// changes.
constexpr std::size_t kMax = DebugConsole::kMaxLineLength;

// The top bits of the lead byte give the character's length: 0xE2 >> 4 is 0xE, so three bytes, and
// each following byte must have the form 10xxxxxx. Only this structure is checked, which is enough
// to notice a character cut in two.
bool validUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80         ? 1
                                   : lead >> 5 == 0x6  ? 2
                                   : lead >> 4 == 0xE  ? 3
                                   : lead >> 3 == 0x1E ? 4
                                                       : 0;
        // This must come before the loop below, which would otherwise read past the end when the
        // text stops inside a character. It also guarantees that i moves forward, as the length is
        // at least 1 from here on.
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

TEST(DebugConsoleTest, LinesUpToTheLimitAreWrittenAsTheyAre) {
    // The limit itself is still allowed, and an empty line is kept as a line of its own.
    for (const std::string& line : {std::string(), std::string("Show result 0 4 6"), std::string(kMax, 'x')}) {
        DebugConsole console(false);
        console.log(line);
        EXPECT_THAT(console.takeFrameLines(), ::testing::ElementsAre(line));
    }
}

TEST(DebugConsoleTest, ALongValueIsCutInTheMiddleSayingHowMuchIsLeftOut) {
    struct Case {
        const char* name;
        std::size_t valueLength;
    };
    for (const Case& c : {Case{"one over", kMax + 1 - 40}, Case{"a megabyte", 1 << 20}}) {
        SCOPED_TRACE(c.name);
        const std::string head = "NoAdsDateTime: the stored text \"";
        const std::string tail = "\" is not a date-time; it is left as it is";
        const std::string value(c.valueLength, 'v');
        DebugConsole console(false);
        console.log(head + value + tail);
        const std::vector<std::string> lines = console.takeFrameLines();
        ASSERT_EQ(lines.size(), 1u);
        const std::string& line = lines[0];
        EXPECT_LE(line.size(), kMax);
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix.
        EXPECT_EQ(line.rfind(head, 0), 0u) << "the line still starts as written";
        EXPECT_TRUE(line.ends_with(tail)) << "and ends as written: " << line;
        // Neither the head, the tail nor the inserted note contains a 'v', so this counts exactly
        // the characters of the value that survived the cut.
        const auto kept = static_cast<std::size_t>(std::count(line.begin(), line.end(), 'v'));
        EXPECT_THAT(line,
                    ::testing::HasSubstr("... (" + std::to_string(value.size() - kept) + " more characters) ..."));
        EXPECT_EQ(console.history().back(), line) << "the history keeps the cut line too";
    }
}

TEST(DebugConsoleTest, ACutNeverSplitsACharacterAndCountsCharactersNotBytes) {
    // With "x" in front, the characters start at bytes 1, 4, 7 and so on, so a cut made at any
    // byte could easily land inside one. The number in the note must be 1000 less the characters
    // kept, not the bytes.
    const std::string euro = "\xE2\x82\xAC";  // one character, three bytes
    std::string value;
    for (int i = 0; i < 1000; ++i) value += euro;
    DebugConsole console(false);
    console.log("x" + value);
    const std::string line = console.takeFrameLines().at(0);
    EXPECT_LE(line.size(), kMax);
    EXPECT_TRUE(validUtf8(line)) << line;
    std::size_t kept = 0;
    // Each step skips the three bytes of the character just found, so every kept one is counted
    // once.
    for (std::size_t at = line.find(euro); at != std::string::npos; at = line.find(euro, at + 3)) ++kept;
    EXPECT_THAT(line, ::testing::HasSubstr("... (" + std::to_string(1000 - kept) + " more characters) ..."));
}

TEST(DebugConsoleTest, AnEchoedLineIsCutLikeTheKeptOne) {
    DebugConsole console(true);
    ::testing::internal::CaptureStdout();
    console.log(std::string(3 * kMax, 'z'));
    const std::string echoed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(echoed, console.history().back() + "\n");
    // The limit applies to the line without its newline, hence the one byte more.
    EXPECT_LE(echoed.size(), kMax + 1);
}

TEST(DebugConsoleTest, ARepeatedLineIsWrittenOnceAndItsRepeatsCountedInOneLaterLine) {
    DebugConsole console(false);
    const std::string fault = "SCENE: Bonus.update on 'Bonus' stopped: no active object named 'clock'";
    const std::string other = "SCENE: Enemy.fixedUpdate on 'Enemies' stopped: no active object named 'tum'";
    // The first of 349 calls is written and 348 are counted. The other line comes on the even
    // frames 0 to 348, which makes 175 calls, so 174 are counted. The last time is 348 / 60 = 5.8
    // s, too early for a count to be written before the flush. The lines alternate, so each needs
    // a count of its own.
    for (int frame = 0; frame < 349; ++frame) {
        console.logRepeating(LogLevel::warning, tag::none, fault, frame / 60.0);
        if (frame % 2 == 0) console.logRepeating(LogLevel::warning, tag::none, other, frame / 60.0);
    }
    EXPECT_EQ(console.count(fault), 1u);
    EXPECT_EQ(console.count(other), 1u);
    console.flushRepeats();
    EXPECT_THAT(console.takeFrameLines(),
                ::testing::ElementsAre(fault, other, fault + " (348 more times)", other + " (174 more times)"));
    console.flushRepeats();
    EXPECT_THAT(console.takeFrameLines(), ::testing::IsEmpty()) << "counts are written once";
    console.logRepeating(LogLevel::warning, tag::none, fault, 10.0);
    EXPECT_EQ(console.count(fault), 2u) << "after a flush the line is new again";
}

TEST(DebugConsoleTest, AFaultThatGoesOnIsCountedAtMostOnceAMinute) {
    DebugConsole console(false);
    const std::string fault = "SCENE: Movement.fixedUpdate on 'Player' stopped: missing reference to GameObject";
    // The times are in seconds. The call at 0 is written, those at 1 to 60 give the first count of
    // 60, and those at 61 to 120 the second. The 30 calls from 121 to 150 wait for the flush.
    for (int second = 0; second <= 150; ++second) console.logRepeating(LogLevel::warning, tag::none, fault, second);
    EXPECT_THAT(console.takeFrameLines(),
                ::testing::ElementsAre(fault, fault + " (60 more times)", fault + " (60 more times)"));
    console.flushRepeats();
    EXPECT_THAT(console.takeFrameLines(), ::testing::ElementsAre(fault + " (30 more times)"));
}

TEST(DebugConsoleTest, ALongRepeatedLineIsCutAndStillFolded) {
    DebugConsole console(false);
    const std::string fault = "SCENE: X.update on 'x' stopped: " + std::string(5 * kMax, 'q');
    for (int i = 0; i < 3; ++i) console.logRepeating(LogLevel::warning, tag::none, fault, 0);
    console.flushRepeats();
    const std::vector<std::string> lines = console.takeFrameLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_LE(lines[0].size(), kMax);
    // The count is added to the line already cut, so it is never cut away itself.
    EXPECT_EQ(lines[1], lines[0] + " (2 more times)");
}

// What one line from each subsystem becomes: the tag is the prefix, the level only picks the
// stream it is echoed to, and the game's own lines are written exactly as worded.
TEST(DebugConsoleTest, ALineIsWrittenWithItsTagAndEchoedByItsLevel) {
    // The field written is the whole expected line, prefix included, without the newline that the
    // echo adds.
    struct Case {
        const char* why;
        LogLevel level;
        LogTag tag;
        std::string text;
        std::string written;
    };
    const std::string longText(2 * kMax, 'p');
    const Case cases[] = {
        {"a game line has no prefix", LogLevel::info, tag::none, "Analytic initialized successfull stack => 3",
         "Analytic initialized successfull stack => 3"},
        {"a game error line has none either", LogLevel::error, tag::none,
         "Could not resolve all Firebase dependencies: UnavailableDisabled",
         "Could not resolve all Firebase dependencies: UnavailableDisabled"},
        {"a platform warning carries its tag", LogLevel::warning, tag::scene, "no scene named 'x' in the build",
         "SCENE: no scene named 'x' in the build"},
        {"a platform error carries its tag", LogLevel::error, tag::prefs, "cannot list the store: disk I/O error",
         "PREFS: cannot list the store: disk I/O error"},
        {"a tag of the game's own is written the same way", LogLevel::info, LogTag{"PROGRESS"}, "repaired",
         "PROGRESS: repaired"},
        {"an empty text still shows whose line it is", LogLevel::info, tag::ads, "", "ADS: "},
        {"the prefix counts towards the cut", LogLevel::warning, tag::analytics, longText,
         DebugConsole::shortened("ANALYTICS: " + longText)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Echo must be on here, as otherwise both captured streams would be empty.
        DebugConsole console(true);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        console.log(c.level, c.tag, c.text);
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_THAT(console.takeFrameLines(), ::testing::ElementsAre(c.written));
        // Errors go to stderr and the other levels to stdout. Both streams are checked, so a line
        // sent to both would fail as well.
        const bool error = c.level == LogLevel::error;
        EXPECT_EQ(out, error ? "" : c.written + "\n");
        EXPECT_EQ(err, error ? c.written + "\n" : "");
    }
}

TEST(DebugConsoleTest, ARepeatedLineKeepsItsTagAndLevelInItsCount) {
    DebugConsole console(true);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The loop index serves as the time, so all three calls fall within the first minute and only
    // flushRepeats() writes the count. It has to run before the captured text is read, so that the
    // count's own stream is seen too.
    for (int i = 0; i < 3; ++i) console.logRepeating(LogLevel::error, tag::scene, "X.update on 'x' stopped", i);
    console.flushRepeats();
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(console.takeFrameLines(), ::testing::ElementsAre("SCENE: X.update on 'x' stopped",
                                                                 "SCENE: X.update on 'x' stopped (2 more times)"));
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "SCENE: X.update on 'x' stopped\nSCENE: X.update on 'x' stopped (2 more times)\n");
}

TEST(LogSinkTest, AFunctionOfTextGetsTheLineAsWrittenAndTheConsoleItsTag) {
    std::vector<std::string> lines;
    // A plain function has no place for level or tag, so the sink joins the tag to the text before
    // calling it. The lambda holds a reference to lines, which must therefore outlive the sink.
    const LogSink written = [&lines](const std::string& line) { lines.push_back(line); };
    written(LogLevel::warning, tag::audio, "no sound device");
    written(LogLevel::info, tag::none, "Show interstitial");
    EXPECT_THAT(lines, ::testing::ElementsAre("AUDIO: no sound device", "Show interstitial"));

    DebugConsole console(false);
    const LogSink toConsole = console.sink();
    toConsole(LogLevel::error, tag::render, "the 3D scene cannot be drawn");
    // The sink passes the tag on and the console adds the prefix, which must appear only once.
    EXPECT_TRUE(console.contains("RENDER: the 3D scene cannot be drawn"));
}

TEST(LogSinkTest, ASinkWithNowhereToSendDropsTheLine) {
    const LogSink none;
    const LogSink null = nullptr;
    // This sink is built from an object, not from nothing, but calling an empty std::function
    // throws std::bad_function_call. The sink has to notice that it is empty both when tested as a
    // bool and when called.
    const LogSink empty = std::function<void(const std::string&)>();
    for (const LogSink* sink : {&none, &null, &empty}) {
        EXPECT_FALSE(*sink);
        EXPECT_NO_THROW((*sink)(LogLevel::error, tag::prefs, "lost"));
    }
    EXPECT_TRUE(LogSink([](const std::string&) {}));
}

}  // namespace
}  // namespace pearlsea_test
