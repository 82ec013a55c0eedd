/*
 * Turns script text into commands sorted by frame and plays them into the engine's input. load()
 * reads the file, parse() cuts it into lines and words, and parseLine() checks one line and gives
 * back its commands or a message. applyBefore() then picks out one frame's commands and applies
 * them in script order; a click presses the button itself instead of going through the input, and
 * a click that finds no pressable button gives a non-zero code that ends the call. Command::text()
 * writes a command back in the syntax that parseLine() reads.
 */
#include "app/sessions/InputScript.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/core/DebugConsole.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiWidgets.h"

namespace {

using Names = std::array<std::pair<const char*, platform::Key>, 13>;
// Used in both directions: parseLine() looks a name up without regard to case, and keyName() gives
// back the spelling written here. A key missing from this table can be neither scripted nor named.
constexpr Names kKeys{{{"A", platform::Key::A},
                       {"D", platform::Key::D},
                       {"S", platform::Key::S},
                       {"N", platform::Key::N},
                       {"M", platform::Key::M},
                       {"Escape", platform::Key::Escape},
                       {"F11", platform::Key::F11},
                       {"Space", platform::Key::Space},
                       {"Enter", platform::Key::Enter},
                       {"Left", platform::Key::Left},
                       {"Right", platform::Key::Right},
                       {"Up", platform::Key::Up},
                       {"Down", platform::Key::Down}}};

// The casts matter: tolower() is undefined for a negative char, which a byte above 127 can be.
bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The whole word must be the number: "12x" stops short of the end, a leading '+' is not accepted,
// and a value too big for an int is an error. After "12x" out already holds 12, so callers use it
// only on true.
bool readInt(const std::string& word, int& out) {
    const char* end = word.data() + word.size();
    auto [at, error] = std::from_chars(word.data(), end, out);
    return error == std::errc() && at == end;
}

// from_chars also takes "inf" and "nan"; isfinite() keeps them from becoming positions.
bool readFloat(const std::string& word, float& out) {
    const char* end = word.data() + word.size();
    auto [at, error] = std::from_chars(word.data(), end, out);
    return error == std::errc() && at == end && std::isfinite(out);
}

// Unlike key names, these words must be in lower case. On false, down is left as it was.
bool readUpDown(const std::string& word, bool& down) {
    if (word == "down" || word == "up") {
        down = word == "down";
        return true;
    }
    return false;
}

// Shortest text that reads back to the same float.
std::string exact(float value) {
    std::array<char, 32> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string("0");
}

// A '#' starts a comment wherever it stands; without one, find() gives npos and the line stays
// whole. Words split at white space with no quoting, so a name in a click can hold neither a space
// nor a '#'.
std::vector<std::string> wordsOf(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line.substr(0, line.find('#')))};
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace

// Both alternatives are strings, so only the index tells them apart: 0 is the text, 1 is the
// error. Results are therefore built with in_place_index and must be read by index.
std::variant<std::string, std::string> InputScript::readFile(const std::string& path, const std::string& what) {
    using Result = std::variant<std::string, std::string>;
    std::ifstream file(path, std::ios::binary);
    if (!file) return Result(std::in_place_index<1>, what + " '" + path + "' cannot be read");
    std::string text;
    std::array<char, 64 * 1024> chunk{};
    // Read in pieces up to the bound, so that an endless file (/dev/zero) stops there.
    while (file.read(chunk.data(), chunk.size()) || file.gcount() > 0) {
        // The last piece is usually shorter than the chunk, which makes read() fail, so the loop
        // also goes by gcount(): 70000 bytes arrive as 65536 and then 4464.
        text.append(chunk.data(), static_cast<std::size_t>(file.gcount()));
        if (text.size() > kMaxFileBytes)
            return Result(std::in_place_index<1>,
                          what + " '" + path + "' is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
    }
    // Reaching the end of the file also leaves the stream failed; bad() singles out a real read
    // error.
    if (file.bad()) return Result(std::in_place_index<1>, what + " '" + path + "' cannot be read");
    return Result(std::in_place_index<0>, std::move(text));
}

std::string InputScript::lineError(const std::string& origin, int line, const std::string& why, std::string_view text) {
    return origin + ":" + std::to_string(line) + ": " + why + " in '" + platform::DebugConsole::shortened(text) + "'";
}

std::variant<InputScript, std::string> InputScript::load(const std::string& path) {
    auto text = readFile(path, "input script");
    if (text.index() == 1) return std::get<1>(text);
    return parse(std::get<0>(text), path);
}

std::variant<InputScript, std::string> InputScript::parse(std::string_view text, const std::string& origin) {
    InputScript script;
    script.origin_ = origin;
    int lineNumber = 0;
    // The <= lets the loop see the empty piece after a final newline, which is skipped as a line
    // without words. "1 tap 5 5\n" has 10 characters: the second pass starts at 10, finds no
    // newline, and sets start to 11, which ends the loop.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // The file is read in binary mode, so lines ending in \r\n still carry their '\r' here.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        start = end + 1;
        ++lineNumber;

        // Measured before the comment is cut off, so a long comment counts too.
        if (line.size() > kMaxLineBytes)
            return lineError(origin, lineNumber, "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes",
                             line);
        const std::vector<std::string> words = wordsOf(line);
        if (words.empty()) continue;
        auto parsed = parseLine(words);
        // The first bad line ends the parse, and the commands gathered so far are dropped with the
        // script.
        if (auto* problem = std::get_if<std::string>(&parsed)) return lineError(origin, lineNumber, *problem, line);
        for (Command& command : std::get<std::vector<Command>>(parsed)) {
            // parseLine() sees only words, so the line number is filled in here, for both halves
            // of a tap; click() names it in its errors.
            command.line = lineNumber;
            script.commands_.push_back(std::move(command));
        }
    }
    // Lines may come in any frame order, but applyBefore() and lastFrame() need them sorted. The
    // sort must be stable so that commands of one frame keep the script's order: "5 tap 10 20"
    // followed by "5 key A down" gives the press at 5, the key at 5, then the release at 6.
    std::stable_sort(script.commands_.begin(), script.commands_.end(),
                     [](const Command& a, const Command& b) { return a.frame < b.frame; });
    return script;
}

// Needs at least one word, which parse() sees to by skipping empty lines.
std::variant<std::vector<InputScript::Command>, std::string> InputScript::parseLine(
    const std::vector<std::string>& words) {
    Command command;
    // A tap's release comes one frame later: it too stays within the bound.
    if (!readInt(words[0], command.frame) || command.frame < 1 || command.frame > kLastFrame - 1)
        return "the frame must be a whole number from 1 to " + std::to_string(kLastFrame - 1) + ", not '" + words[0] +
               "'";
    if (words.size() < 2) return std::string("a command must follow the frame");
    const std::string& verb = words[1];
    // At least two words are certain here, so the unsigned subtraction cannot wrap.
    const std::size_t arguments = words.size() - 2;

    if (verb == "key") {
        if (arguments != 2) return std::string("expected: FRAME key NAME down|up");
        auto found = std::find_if(kKeys.begin(), kKeys.end(),
                                  [&](const auto& entry) { return sameLetters(entry.first, words[2]); });
        if (found == kKeys.end()) return "unknown key '" + words[2] + "'";
        if (!readUpDown(words[3], command.down)) return "expected down or up, not '" + words[3] + "'";
        command.kind = Command::Kind::Key;
        command.key = found->second;
        return std::vector<Command>{command};
    }
    // A tap is shorthand for two touches: "5 tap 10 20" becomes "5 touch 10 20 down" and "6 touch
    // 10 20 up", and text() writes it in that form.
    if (verb == "touch" || verb == "tap") {
        const bool tap = verb == "tap";
        if (arguments != (tap ? 2u : 3u))
            return std::string(tap ? "expected: FRAME tap X Y" : "expected: FRAME touch X Y down|up");
        if (!readFloat(words[2], command.x) || !readFloat(words[3], command.y))
            return "the position must be two numbers of pixels, not '" + words[2] + " " + words[3] + "'";
        command.kind = Command::Kind::Touch;
        if (!tap) {
            if (!readUpDown(words[4], command.down)) return "expected down or up, not '" + words[4] + "'";
            return std::vector<Command>{command};
        }
        command.down = true;
        // Copied from the press to keep its position, which apply() hands to the pointer on
        // release as well.
        Command release = command;
        release.down = false;
        release.frame = command.frame + 1;
        return std::vector<Command>{command, release};
    }
    if (verb == "click") {
        if (arguments != 1 && arguments != 2) return std::string("expected: FRAME click NAME [INDEX]");
        command.kind = Command::Kind::Click;
        command.name = words[2];
        // A negative index is refused because click() and text() take it to mean that no index was
        // given.
        if (arguments == 2 && (!readInt(words[3], command.index) || command.index < 0))
            return "the child index must be a whole number from 0 on, not '" + words[3] + "'";
        return std::vector<Command>{command};
    }
    if (verb == "finger") {
        if (arguments != 4) return std::string("expected: FRAME finger ID X Y down|move|up");
        if (!readInt(words[2], command.id) || command.id < 0)
            return "the finger id must be a whole number from 0 on, not '" + words[2] + "'";
        if (!readFloat(words[3], command.x) || !readFloat(words[4], command.y))
            return "the position must be two numbers of pixels, not '" + words[3] + " " + words[4] + "'";
        const std::string& move = words[5];
        if (move != "down" && move != "move" && move != "up") return "expected down, move or up, not '" + move + "'";
        command.kind = Command::Kind::Finger;
        command.move = move == "down" ? Command::Move::Down : move == "up" ? Command::Move::Up : Command::Move::Moved;
        return std::vector<Command>{command};
    }
    if (verb == "pointer") {
        if (arguments != 3) return std::string("expected: FRAME pointer X Y down|up");
        if (!readFloat(words[2], command.x) || !readFloat(words[3], command.y))
            return "the position must be two numbers of pixels, not '" + words[2] + " " + words[3] + "'";
        if (!readUpDown(words[4], command.down)) return "expected down or up, not '" + words[4] + "'";
        command.kind = Command::Kind::Pointer;
        return std::vector<Command>{command};
    }
    if (verb == "size") {
        int width = 0;
        int height = 0;
        // The numbers are read as integers, so "800.5" is refused, and then travel in x and y. A
        // float holds whole numbers up to 16777216 exactly, so apply() gets such sizes back
        // unchanged.
        if (arguments != 2 || !readInt(words[2], width) || !readInt(words[3], height) || width < 1 || height < 1)
            return std::string("expected: FRAME size WIDTH HEIGHT, whole numbers of pixels");
        command.kind = Command::Kind::Size;
        command.x = static_cast<float>(width);
        command.y = static_cast<float>(height);
        return std::vector<Command>{command};
    }
    return "unknown command '" + verb + "' (key, touch, tap, click, finger, pointer or size)";
}

// Positions go through exact(), so parsing the line again gives the same floats. An index is
// written only when there is one, as "click NAME 0" and "click NAME" press different objects.
std::string InputScript::Command::text() const {
    std::string line = std::to_string(frame) + " ";
    switch (kind) {
        case Kind::Key:
            return line + "key " + keyName(key) + (down ? " down" : " up");
        case Kind::Touch:
            return line + "touch " + exact(x) + " " + exact(y) + (down ? " down" : " up");
        case Kind::Click:
            return line + "click " + name + (index >= 0 ? " " + std::to_string(index) : "");
        case Kind::Finger:
            return line + "finger " + std::to_string(id) + " " + exact(x) + " " + exact(y) +
                   (move == Move::Down ? " down"
                    : move == Move::Up ? " up"
                                       : " move");
        case Kind::Pointer:
            return line + "pointer " + exact(x) + " " + exact(y) + (down ? " down" : " up");
        case Kind::Size:
            return line + "size " + std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
    }
    return line;
}

// The "?" for a key outside the table is not a name that parseLine() accepts.
const char* InputScript::keyName(platform::Key key) {
    for (const auto& [name, value] : kKeys)
        if (value == key) return name;
    return "?";
}

// The binary search relies on the order made by parse(). Only commands of exactly this frame are
// applied, so a frame number that the caller skips loses its commands. The first failing command
// returns its code at once: the rest of the frame is not applied, and applied is called only for
// commands that succeeded.
int InputScript::applyBefore(int frame, platform::Engine& engine, std::string& error, const Applied& applied) {
    auto at = std::lower_bound(commands_.begin(), commands_.end(), frame,
                               [](const Command& command, int wanted) { return command.frame < wanted; });
    for (; at != commands_.end() && at->frame == frame; ++at) {
        if (int code = apply(*at, engine, error, origin_); code != 0) return code;
        if (applied) applied(*at);
    }
    return 0;
}

int InputScript::apply(const Command& command, platform::Engine& engine, std::string& error,
                       const std::string& origin) {
    platform::Input& input = engine.input();
    switch (command.kind) {
        case Command::Kind::Key:
            input.setKey(command.key, command.down);
            break;
        case Command::Kind::Touch:
            // A touch moves finger 0 and the pointer together. touchUp() takes no position, so on
            // release only the pointer call below carries it. The finger and pointer commands each
            // drive just one of the two.
            if (command.down)
                input.touchDown(0, command.x, command.y);
            else
                input.touchUp(0);
            input.pointer(command.x, command.y, command.down);
            break;
        case Command::Kind::Click:
            return click(command, engine, error, origin);
        case Command::Kind::Finger:
            if (command.move == Command::Move::Down)
                input.touchDown(command.id, command.x, command.y);
            else if (command.move == Command::Move::Up)
                input.touchUp(command.id);
            else
                input.touchMove(command.id, command.x, command.y);
            break;
        case Command::Kind::Pointer:
            input.pointer(command.x, command.y, command.down);
            break;
        case Command::Kind::Size:
            input.setScreenSize(static_cast<int>(command.x), static_cast<int>(command.y));
            break;
    }
    return 0;
}

int InputScript::click(const Command& command, platform::Engine& engine, std::string& error,
                       const std::string& origin) {
    // Put together before the checks so that each failure starts alike, for example "run.txt:3:
    // frame 120: click Menu 2: ".
    const std::string where = origin + ":" + std::to_string(command.line) + ": frame " + std::to_string(command.frame) +
                              ": click " + command.name +
                              (command.index >= 0 ? " " + std::to_string(command.index) : "") + ": ";
    const platform::GameObject* target = engine.findByName(command.name);
    if (!target) {
        error = where + "no active object named '" + command.name + "'";
        return kClickFailed;
    }
    // The range is tested before child() is called, and the cast is sound because the index is not
    // negative here. A child is picked by position, active or not, so a hidden one has to be
    // refused separately.
    if (command.index >= 0) {
        if (static_cast<std::size_t>(command.index) >= target->childCount()) {
            error = where + "'" + command.name + "' has " + std::to_string(target->childCount()) + " children";
            return kClickFailed;
        }
        target = &target->child(static_cast<std::size_t>(command.index));
        if (!target->activeInHierarchy()) {
            error = where + "'" + target->name() + "' is hidden";
            return kClickFailed;
        }
    }
    platform::ui::Button* button = target->getComponent<platform::ui::Button>();
    // A missing button and a disabled one give the same message.
    if (!button || !button->enabled()) {
        error = where + "'" + target->name() + "' has no button";
        return kClickFailed;
    }
    // An enabled button can still refuse presses. Since invoke() is called directly below, this
    // test is what keeps a script from pressing it.
    if (!button->interactable) {
        error = where + "the button on '" + target->name() + "' cannot be pressed";
        return kClickFailed;
    }
    // As a tap would: a handler that stops is reported, and the run goes on. The name is kept
    // first, as the click may well destroy the button.
    const std::string name = target->name();
    try {
        button->onClick.invoke();
    } catch (const std::exception& stopped) {
        engine.reportStopped("Button", "onClick", name, stopped.what());
    }
    return 0;
}

// The commands are sorted, so the last one has the highest frame; a tap at 9 counts as 10 through
// its release. An empty script gives 0, below the first frame a script can name.
int InputScript::lastFrame() const { return commands_.empty() ? 0 : commands_.back().frame; }
