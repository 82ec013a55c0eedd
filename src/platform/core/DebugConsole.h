// The debug console: plain lines from the game and tagged lines from the platform. Lines are
// echoed to standard output (unless turned off) and kept per frame for the runner's trace and for
// tests that read what was written.
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace platform {

class DebugConsole {
public:
    explicit DebugConsole(bool echo = true) : echo_(echo) {}

    void log(const std::string& line);
    void logError(const std::string& line);
    void setEcho(bool echo) { echo_ = echo; }

    // The lines written since the last call (the runner takes them once per frame).
    std::vector<std::string> takeFrameLines();
    // The most recent lines of the whole run, oldest first (bounded, so a long run keeps memory flat).
    const std::deque<std::string>& history() const { return history_; }
    bool contains(const std::string& line) const;
    std::size_t count(const std::string& line) const;
    void clearHistory() { history_.clear(); }

private:
    static constexpr std::size_t kHistoryLimit = 20000;
    bool echo_;
    std::vector<std::string> frameLines_;
    std::deque<std::string> history_;
};

}  // namespace platform
