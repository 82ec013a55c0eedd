#include "platform/core/DebugConsole.h"

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t characters(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !continuationByte(c); }));
}

std::string marker(std::size_t leftOut) { return "... (" + std::to_string(leftOut) + " more characters) ..."; }

}  // namespace

std::string DebugConsole::shortened(std::string_view line) {
    if (line.size() <= kMaxLineLength) return std::string(line);
    // The marker's own length depends on the count; the widest count there can be is assumed.
    const std::size_t room = kMaxLineLength - marker(line.size()).size();
    std::size_t headEnd = room * 3 / 4;
    std::size_t tailStart = line.size() - (room - headEnd);
    // Never split a character: a cut inside one moves to its start (head) or past it (tail). A
    // character has at most three continuation bytes; more is not UTF-8 and is cut anywhere.
    for (int i = 0; i < 3 && headEnd > 0 && continuationByte(line[headEnd]); ++i) --headEnd;
    for (int i = 0; i < 3 && tailStart < line.size() && continuationByte(line[tailStart]); ++i) ++tailStart;
    const std::string_view head = line.substr(0, headEnd);
    const std::string_view tail = line.substr(tailStart);
    return std::string(head) + marker(characters(line.substr(headEnd, tailStart - headEnd))) + std::string(tail);
}

void DebugConsole::log(LogLevel level, LogTag tag, std::string_view text) {
    write(level, shortened(tag.written(text)));
}

void DebugConsole::write(LogLevel level, std::string line) {
    if (echo_) {
        // Both streams are flushed at once, so a terminal shows the lines in the order written.
        std::FILE* stream = level == LogLevel::error ? stderr : stdout;
        std::fwrite(line.data(), 1, line.size(), stream);
        std::fputc('\n', stream);
        std::fflush(stream);
    }
    if (frameLines_.size() < kHistoryLimit) frameLines_.push_back(line);
    history_.push_back(std::move(line));
    if (history_.size() > kHistoryLimit) history_.pop_front();
}

void DebugConsole::logRepeating(LogLevel level, LogTag tag, std::string_view text, double now) {
    std::string cut = shortened(tag.written(text));
    auto found = repeatingIndex_.find(cut);
    if (found == repeatingIndex_.end()) {
        if (repeating_.size() < kRepeatingLimit) {
            repeatingIndex_.emplace(cut, repeating_.size());
            repeating_.push_back({cut, level, 0, now});
        }
        write(level, std::move(cut));
        return;
    }
    Repeating& repeating = repeating_[found->second];
    ++repeating.repeats;
    if (now - repeating.writtenAt >= kRepeatInterval) {
        writeRepeats(repeating);
        repeating.writtenAt = now;
    }
}

void DebugConsole::writeRepeats(Repeating& repeating) {
    if (repeating.repeats == 0) return;
    write(repeating.level, repeating.line + " (" + std::to_string(repeating.repeats) +
                               (repeating.repeats == 1 ? " more time)" : " more times)"));
    repeating.repeats = 0;
}

void DebugConsole::flushRepeats() {
    for (Repeating& repeating : repeating_) writeRepeats(repeating);
    repeating_.clear();
    repeatingIndex_.clear();
}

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
