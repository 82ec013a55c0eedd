/*
 * Remembers the state it last wrote (frame time, screen size, held keys, touches) and writes only
 * what differs from it, as commands that bring a replay to the same state. open() comes first,
 * begin() writes the header once the setup is known, the calls that name a frame follow, and
 * finish() adds the end line. While no file is open, the calls made for a frame do nothing.
 * input() ends with a flush, so the lines of a frame go out together before it runs.
 */
#include "app/sessions/SessionRecorder.h"

#include <algorithm>

namespace app {
namespace {

using Command = InputScript::Command;
// Counts on Down being the last key of the enum: a key placed after it would not be recorded.
constexpr int kKeyCount = static_cast<int>(platform::Key::Down) + 1;

Command keyCommand(int frame, platform::Key key, bool down) {
    Command command;
    command.kind = Command::Kind::Key;
    command.frame = frame;
    command.key = key;
    command.down = down;
    return command;
}

Command fingerCommand(int frame, const platform::Touch& touch, Command::Move move) {
    Command command;
    command.kind = Command::Kind::Finger;
    command.frame = frame;
    command.id = touch.id;
    command.x = touch.x;
    command.y = touch.y;
    command.move = move;
    return command;
}

}  // namespace

bool SessionRecorder::open(const std::string& path, std::string& error) {
    if (!out_.open(path)) {
        error = "cannot write the session file " + path + " (" + out_.why() + ")";
        return false;
    }
    // keys() indexes this by key number, so it must have its full size before the first input().
    held_.assign(kKeyCount, false);
    return true;
}

void SessionRecorder::begin(const SessionSetup& setup) {
    std::string header = SessionFile::headerText(setup);
    // The header ends with a line break of its own, while line() is given text without one.
    if (!header.empty() && header.back() == '\n') header.pop_back();
    out_.line(header);
    out_.flush();
}

void SessionRecorder::line(const std::string& text) { out_.line(text); }

void SessionRecorder::frameTime(int frame, float seconds) {
    // Nothing has been written at first, so the first call always gives a line. After that the
    // comparison is exact: a steady frame time costs one line, and the smallest change gives
    // another.
    if (!isOpen() || frameTime_ == seconds) return;
    frameTime_ = seconds;
    line(std::to_string(frame) + " dt " + SessionFile::exact(seconds));
}

void SessionRecorder::adClosed(int frame) {
    if (isOpen()) line(std::to_string(frame) + " adclose");
}

void SessionRecorder::background(int frame, bool on) {
    if (isOpen()) line(std::to_string(frame) + " background " + (on ? "on" : "off"));
}

void SessionRecorder::click(const Command& command) {
    if (isOpen()) line(command.text());
}

void SessionRecorder::input(int frame, const platform::Input& input) {
    if (!isOpen()) return;
    // The size starts as 0 by 0, so the first frame with a real screen size writes it.
    if (input.screenWidth() != width_ || input.screenHeight() != height_) {
        width_ = input.screenWidth();
        height_ = input.screenHeight();
        line(std::to_string(frame) + " size " + std::to_string(width_) + " " + std::to_string(height_));
    }
    keys(frame, input);
    touches(frame, input);
    for (const platform::PointerEvent& event : input.pointerEvents()) {
        Command command;
        command.kind = Command::Kind::Pointer;
        command.frame = frame;
        command.x = event.x;
        command.y = event.y;
        command.down = event.down;
        line(command.text());
    }
    out_.flush();
}

// A key pressed this frame is written as a press even when it was let go again before the frame.
void SessionRecorder::keys(int frame, const platform::Input& input) {
    for (int k = 0; k < kKeyCount; ++k) {
        const auto key = static_cast<platform::Key>(k);
        const bool was = held_[static_cast<std::size_t>(k)];
        const bool is = input.key(key);
        // A key held last frame and pressed anew is released first, so that the press is a new
        // one. A tap that began and ended between two frames gives down, up; a held key that was
        // let go, tapped and is up again gives up, down, up.
        if (input.keyDown(key)) {
            if (was) line(keyCommand(frame, key, false).text());
            line(keyCommand(frame, key, true).text());
            if (!is) line(keyCommand(frame, key, false).text());
        } else if (was != is) {
            line(keyCommand(frame, key, is).text());
        }
        held_[static_cast<std::size_t>(k)] = is;
    }
}

// The touches in the order the game sees them: lifted ones go, moved ones move, new ones come
// last; a change that order cannot tell is written as all up, then all down again.
void SessionRecorder::touches(int frame, const platform::Input& input) {
    const std::vector<platform::Touch>& now = input.touches();
    auto has = [](const std::vector<platform::Touch>& list, int id) {
        return std::any_of(list.begin(), list.end(), [id](const platform::Touch& t) { return t.id == id; });
    };
    // The touches still there, in their old order and with their old positions. From ids 1 2 3 to
    // 2 3 4, kept is 2 3 and 4 is new at the end, so the order can be told: 1 goes up, 4 comes
    // down. From 2 3 to 3 2 it cannot, and both are lifted and set down again.
    std::vector<platform::Touch> kept;
    for (const platform::Touch& before : touches_)
        if (has(now, before.id)) kept.push_back(before);
    // Can only be false when an id occurs twice among the earlier touches.
    bool inOrder = now.size() >= kept.size();
    for (std::size_t i = 0; inOrder && i < now.size(); ++i)
        inOrder = i < kept.size() ? now[i].id == kept[i].id : !has(touches_, now[i].id);
    if (!inOrder) {
        for (const platform::Touch& before : touches_) line(fingerCommand(frame, before, Command::Move::Up).text());
        for (const platform::Touch& touch : now) line(fingerCommand(frame, touch, Command::Move::Down).text());
    } else {
        for (const platform::Touch& before : touches_)
            if (!has(now, before.id)) line(fingerCommand(frame, before, Command::Move::Up).text());
        // The order check has made now[i] and kept[i] the same finger, so comparing them by index
        // shows whether it moved; one that stayed put writes nothing.
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (i >= kept.size())
                line(fingerCommand(frame, now[i], Command::Move::Down).text());
            else if (now[i].x != kept[i].x || now[i].y != kept[i].y)
                line(fingerCommand(frame, now[i], Command::Move::Moved).text());
        }
    }
    touches_ = now;
}

bool SessionRecorder::finish(int frames) {
    // With no file open there is no end line to write, and the answer is false only if a write had
    // failed.
    if (!isOpen()) return !out_.failed();
    line("end " + std::to_string(frames));
    return out_.close();
}

}  // namespace app
