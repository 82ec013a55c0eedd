// The debug console: plain lines from the game and tagged lines from the platform, each with a
// level. Lines are echoed (unless turned off: info and warnings to standard output, errors to
// standard error) and kept per frame for the runner's trace and for tests that read what was
// written. The level never changes a line's text: the trace and the echo read the same.
//
// A line longer than kMaxLineLength is cut in the middle (its start and end stay, so a message
// around a long value still reads) with "... (N more characters) ..." where the rest was; the
// text it was made from is not touched.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/LogSink.h"
#include "platform/core/LogTag.h"

namespace platform {

class DebugConsole {
public:
    static constexpr std::size_t kMaxLineLength = 1000;  // bytes
    // A fault that goes on is counted in a line at most this often (seconds of game time).
    static constexpr double kRepeatInterval = 60.0;

    explicit DebugConsole(bool echo = true) : echo_(echo) {}

    // The one logging call: text from the subsystem `tag`, written as tag.written(text).
    void log(LogLevel level, LogTag tag, std::string_view text);
    // The game's own lines (its Debug.Log): info, untagged, written exactly as given.
    void log(std::string_view line) { log(LogLevel::info, tag::none, line); }
    void setEcho(bool echo) { echo_ = echo; }
    // A sink that logs here; the console must outlive whoever holds it.
    LogSink sink() {
        return [this](LogLevel level, LogTag tag, std::string_view text) { log(level, tag, text); };
    }

    // For a line that may come every frame (a callback that stops on missing content): the first
    // is written, the same line again is only counted, and the count is written as
    // "<line> (N more times)" by flushRepeats(), or with a repeat kRepeatInterval or more after
    // the line was last written. now is the game time.
    void logRepeating(LogLevel level, LogTag tag, std::string_view text, double now);
    // Writes the counts of the lines repeated since they were last written, then forgets every
    // line, so that the next one is written again (the engine calls it when a scene ends).
    void flushRepeats();

    // The line as it is written: whole, or cut to kMaxLineLength at character boundaries.
    static std::string shortened(std::string_view line);

    // The lines written since the last call (the runner takes them once per frame).
    std::vector<std::string> takeFrameLines();
    // The most recent lines of the whole run, oldest first (bounded: a long run keeps memory flat).
    const std::deque<std::string>& history() const { return history_; }
    bool contains(const std::string& line) const;
    std::size_t count(const std::string& line) const;
    void clearHistory() { history_.clear(); }

private:
    static constexpr std::size_t kHistoryLimit = 20000;
    static constexpr std::size_t kRepeatingLimit = 500;  // distinct lines followed at once

    struct Repeating {
        std::string line;
        LogLevel level = LogLevel::info;
        std::size_t repeats = 0;
        double writtenAt = 0;
    };

    void write(LogLevel level, std::string line);
    void writeRepeats(Repeating& repeating);

    bool echo_;
    std::vector<std::string> frameLines_;
    std::deque<std::string> history_;
    std::vector<Repeating> repeating_;  // in the order first written
    std::unordered_map<std::string, std::size_t> repeatingIndex_;
};

}  // namespace platform
