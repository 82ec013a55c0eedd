// Scripted input for the headless runner (--input FILE): one command a line, '#' starts a
// comment, frames count from 1 (the first frame run is frame 1):
//   FRAME key NAME down|up     a key (A, D, S, N, M, Escape, ...) pressed or released
//   FRAME touch X Y down|up    the first touch, in pixels from the top left; also a pointer press
//                              or release, so it reaches the UI as a tap does
//   FRAME tap X Y              a touch down on FRAME and up on FRAME + 1
//   FRAME click NAME [INDEX]   invokes the active button on the object NAME (or on its child
//                              INDEX), as a tap on it would
// and, for recorded sessions, what a window gives besides:
//   FRAME finger ID X Y down|move|up   one touch of several, without a pointer event
//   FRAME pointer X Y down|up          a pointer press or release alone (a mouse click)
//   FRAME size W H                     the screen size in pixels
// Commands of a frame apply, in the order written, before that frame runs.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Input.h"

namespace platform {
class Engine;
}

class InputScript {
public:
    // The script in the file, or an error text naming the file and the line.
    static std::variant<InputScript, std::string> load(const std::string& path);
    // The same over a script's text; origin names it in error texts.
    static std::variant<InputScript, std::string> parse(std::string_view text, const std::string& origin);

    // Applies the commands of frame to the engine's input (and clicks its buttons). 0, or 3 with
    // error set when a click finds no active button to press. applied, if given, hears of each.
    struct Command;
    using Applied = std::function<void(const Command&)>;
    int applyBefore(int frame, platform::Engine& engine, std::string& error, const Applied& applied = {});

    // The last frame that has a command (0 for an empty script).
    int lastFrame() const;

    static constexpr int kClickFailed = 3;
    // The bounds a script (and a recorded session) shares with the command line's --frames, and
    // what a file and one of its lines may hold.
    static constexpr int kLastFrame = 100000000;
    static constexpr std::size_t kMaxFileBytes = 64u << 20;
    static constexpr std::size_t kMaxLineBytes = 4096;

    // The whole file, or an error naming it (cannot be read, larger than kMaxFileBytes); what
    // names the kind of file.
    static std::variant<std::string, std::string> readFile(const std::string& path, const std::string& what);
    // "origin:line: why in 'LINE'", the line cut as a console line is.
    static std::string lineError(const std::string& origin, int line, const std::string& why, std::string_view text);

    struct Command {
        enum class Kind { Key, Touch, Click, Finger, Pointer, Size };
        enum class Move { Down, Up, Moved };
        Kind kind = Kind::Key;
        int frame = 0;
        int line = 0;
        platform::Key key = platform::Key::A;
        bool down = false;
        Move move = Move::Down;  // fingers
        int id = 0;              // fingers
        float x = 0;             // touches and pointers; the width for a size
        float y = 0;             // the height for a size
        std::string name;
        int index = -1;  // -1: the object itself

        // The command as a script line, numbers written so that they read back exactly.
        std::string text() const;
    };
    // One command applied as a script applies it; origin names the source in error texts.
    static int apply(const Command& command, platform::Engine& engine, std::string& error, const std::string& origin);
    static const char* keyName(platform::Key key);

private:
    // The commands of one line (a tap gives two), or what is wrong with it.
    static std::variant<std::vector<Command>, std::string> parseLine(const std::vector<std::string>& words);
    static int click(const Command& command, platform::Engine& engine, std::string& error, const std::string& origin);

    std::string origin_;
    std::vector<Command> commands_;  // by frame, in the order written
};
