#include "platform/core/DebugConsole.h"

#include <algorithm>
#include <cstdio>

namespace platform {

void DebugConsole::log(const std::string& line) {
    if (echo_) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    if (frameLines_.size() < kHistoryLimit) frameLines_.push_back(line);
    history_.push_back(line);
    if (history_.size() > kHistoryLimit) history_.pop_front();
}

void DebugConsole::logError(const std::string& line) { log(line); }

std::vector<std::string> DebugConsole::takeFrameLines() {
    std::vector<std::string> lines;
    lines.swap(frameLines_);
    return lines;
}

bool DebugConsole::contains(const std::string& line) const {
    return std::find(history_.begin(), history_.end(), line) != history_.end();
}

std::size_t DebugConsole::count(const std::string& line) const {
    return static_cast<std::size_t>(std::count(history_.begin(), history_.end(), line));
}

}  // namespace platform
