/*
 * Reads session text into a setup, a list of window events and an input script, and writes a setup
 * back out as header lines. parse() goes through the text once: header lines fill the setup, frame
 * lines about the frame time, ads or the background become events, and the remaining frame lines
 * are gathered and handed to InputScript::parse at the end. load() only fetches the text for it.
 * The first line found wrong ends the parse with a message, so a caller gets a whole session or a
 * text, not a half-filled session.
 */
#include "app/sessions/SessionFile.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

namespace app {
namespace {

// Everything from '#' on is dropped before splitting, so "12 dt 0.5 # slow" gives three words and
// a line that is all comment gives none.
std::vector<std::string> wordsOf(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line.substr(0, line.find('#')))};
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The whole word must be the number: for "12x" from_chars stops at the x, so at != end and the
// answer is false, though out already holds 12. A value too large for T fails as well, and so does
// a minus sign when T is unsigned.
template <class T>
bool number(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, out);
    // from_chars also reads the words inf and nan, which must not get into a setting or a frame
    // time.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(out)) return false;
    return error == std::errc() && at == end && !text.empty();
}

// JSON gives enough digits to read back the same double, where std::to_string would stop at six
// decimals.
std::string textOf(double value) {
    nlohmann::json json = value;
    return json.dump();
}

// "store KIND [KEY, VALUE]": the rest of the line is JSON, so texts keep their spaces.
std::optional<platform::Preferences::Entry> storeEntry(std::string_view line) {
    const auto open = line.find('[');
    if (open == std::string_view::npos) return std::nullopt;
    // Only the part before the bracket is split into words, so a '#' inside a key or a text is not
    // taken for a comment.
    const std::vector<std::string> words = wordsOf(line.substr(0, open));
    if (words.size() != 2) return std::nullopt;
    // With exceptions off, bad JSON or anything left after the closing bracket gives a discarded
    // value, which is no array and is refused by the next check.
    const nlohmann::json pair = nlohmann::json::parse(line.substr(open), nullptr, false);
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string()) return std::nullopt;
    platform::Preferences::Entry entry;
    entry.key = pair[0].get<std::string>();
    // Only what the recorder writes: a 32-bit integer, a finite 32-bit float exactly.
    const nlohmann::json& value = pair[1];
    // The parser keeps a number without a minus as unsigned, so each sign is compared in its own
    // type: 2147483647 passes and 2147483648 does not.
    const bool isInt = value.is_number_integer() &&
                       (value.is_number_unsigned() ? value.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                                                   : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                                         value.get<std::int64_t>() <= std::numeric_limits<int>::max());
    // A float is written with the digits of its double, so 0.1f stands in the file as
    // 0.10000000149011612 and passes. A plain 0.1 is refused, because going through float changes
    // it, and so is 1 without a decimal point, which JSON reads as an integer.
    const bool isFloat = value.is_number_float() && std::isfinite(value.get<double>()) &&
                         static_cast<double>(static_cast<float>(value.get<double>())) == value.get<double>();
    if (words[1] == "int" && isInt)
        entry.value = value.get<int>();
    else if (words[1] == "float" && isFloat)
        entry.value = value.get<float>();
    else if (words[1] == "text" && pair[1].is_string())
        entry.value = pair[1].get<std::string>();
    else
        return std::nullopt;
    return entry;
}

}  // namespace

// to_chars gives the shortest text that reads back as the same float, 0.016666668 for a sixtieth.
// A rounded frame time would let the replay drift from the recording.
std::string SessionFile::exact(float value) {
    std::array<char, 32> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string("0");
}

// The '#' makes this line a comment to the parser, while parse() compares the start of the text
// with it to know a recorder's file. If the wording changes, files with the old wording lose the
// check for a cut last line.
constexpr std::string_view kRecorderLine = "# Pearl Sea session: pearlsea --replay FILE plays it again\n";

std::string SessionFile::headerText(const SessionSetup& setup) {
    std::string text = std::string(kRecorderLine) + "session 1\n";
    text += std::string("runner ") + (setup.window ? "window" : "headless") + "\n";
    text += "seed " + std::to_string(setup.seed) + "\n";
    // An empty date is left out, since parse() refuses a date line without a value.
    if (!setup.date.empty()) text += "date " + setup.date + "\n";
    text += "ads " + textOf(setup.adsFill) + " " + textOf(setup.adsDelay) + " " + textOf(setup.adsShow) + " " +
            (setup.adsOff ? "1" : "0") + "\n";
    text += std::string("analytics-fail ") + (setup.analyticsFail ? "1" : "0") + "\n";
    // The kind is written beside the value so that parse() can restore the same type. JSON escapes
    // line breaks, which keeps an entry on one line, and bytes that are not valid UTF-8 are
    // replaced instead of making dump() throw.
    for (const auto& entry : setup.store) {
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                const char* kind = std::is_same_v<T, int> ? "int" : std::is_same_v<T, float> ? "float" : "text";
                text += std::string("store ") + kind + " " +
                        nlohmann::json::array({entry.key, value})
                            .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                        "\n";
            },
            entry.value);
    }
    return text;
}

std::variant<SessionFile, std::string> SessionFile::load(const std::string& path) {
    auto text = InputScript::readFile(path, "session file");
    if (text.index() == 1) return std::get<1>(text);
    return parse(std::get<0>(text), path);
}

std::variant<SessionFile, std::string> SessionFile::parse(std::string_view text, const std::string& origin) {
    SessionFile session;
    std::string inputLines;  // the input lines, at their own line numbers for the script's messages
    bool sawSession = false;
    int lastFrame = 0;
    std::optional<int> end;
    int lineNumber = 0;
    // The recorder ends every line it writes: its last line without a break was cut short.
    const bool recorded = text.starts_with(kRecorderLine);
    // Running up to start == text.size() also visits the piece after the last line break: "a\n"
    // gives "a" and an empty line, "a\nb" gives "a" and "b".
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t stop = text.find('\n', start);
        if (stop == std::string_view::npos) stop = text.size();
        std::string_view line = text.substr(start, stop - start);
        start = stop + 1;
        ++lineNumber;
        // A cut line can still look valid: "end 1200" cut to "end 12" would end the replay early.
        // An empty last piece means that the text ended with a break and nothing was cut.
        if (recorded && stop == text.size() && !line.empty()) {
            session.cutLine_ = lineNumber;
            break;
        }
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::vector<std::string> words = wordsOf(line);
        auto bad = [&](const std::string& why) { return InputScript::lineError(origin, lineNumber, why, line); };
        int frame = 0;
        // A whole number as the first word makes this a frame line; anything else is tried as a
        // header line below, wherever it stands in the file.
        if (!words.empty() && number(words[0], frame)) {
            if (frame < 1 || frame > InputScript::kLastFrame - 1)
                return bad("the frame must be a whole number from 1 to " + std::to_string(InputScript::kLastFrame - 1));
            // The highest frame counts, not the last one read, so the lines need not be in order.
            lastFrame = std::max(lastFrame, frame);
            const std::string verb = words.size() > 1 ? words[1] : "";
            Event event;
            event.frame = frame;
            if (verb == "dt") {
                if (words.size() != 3 || !number(words[2], event.seconds) || event.seconds <= 0)
                    return bad("expected: FRAME dt SECONDS");
                session.events_.push_back(event);
            } else if (verb == "adclose") {
                event.kind = Event::Kind::AdClosed;
                session.events_.push_back(event);
            } else if (verb == "background") {
                if (words.size() != 3 || (words[2] != "on" && words[2] != "off"))
                    return bad("expected: FRAME background on|off");
                event.kind = Event::Kind::Background;
                event.on = words[2] == "on";
                session.events_.push_back(event);
            } else {
                // Verbs not known here are left for InputScript::parse to judge, so its complaints
                // come only after the other lines have passed.
                inputLines += std::string(line);
            }
            inputLines += '\n';
            continue;
        }
        inputLines += '\n';
        if (words.empty()) continue;
        const std::string& key = words[0];
        SessionSetup& setup = session.setup_;
        // number() stores straight into the setup from within the conditions, which is why the
        // seed branch is empty. A known key with the wrong words matches no branch and ends at
        // "not a session line". A repeated key overwrites the earlier value, except for store,
        // which adds an entry.
        if (key == "session") {
            if (words.size() != 2 || words[1] != "1") return bad("this game reads sessions of version 1");
            sawSession = true;
        } else if (key == "runner" && words.size() == 2 && (words[1] == "window" || words[1] == "headless")) {
            setup.window = words[1] == "window";
        } else if (key == "seed" && words.size() == 2 && number(words[1], setup.seed)) {
        } else if (key == "date" && words.size() == 2) {
            setup.date = words[1];
        } else if (key == "ads" && words.size() == 5 && number(words[1], setup.adsFill) &&
                   number(words[2], setup.adsDelay) && number(words[3], setup.adsShow) &&
                   (words[4] == "0" || words[4] == "1")) {
            setup.adsOff = words[4] == "1";
        } else if (key == "analytics-fail" && words.size() == 2 && (words[1] == "0" || words[1] == "1")) {
            setup.analyticsFail = words[1] == "1";
        } else if (key == "store") {
            auto entry = storeEntry(line);
            if (!entry) return bad("expected: store int|float|text [\"KEY\", VALUE]");
            setup.store.push_back(std::move(*entry));
        } else if (key == "end" && words.size() == 2 && number(words[1], frame) && frame >= 0) {
            if (frame > InputScript::kLastFrame)
                return bad("a session runs at most " + std::to_string(InputScript::kLastFrame) + " frames");
            end = frame;
        } else {
            return bad("not a session line");
        }
    }
    if (!sawSession) return origin + ": not a session file (no 'session 1' line)";
    auto script = InputScript::parse(inputLines, origin);
    if (auto* problem = std::get_if<std::string>(&script)) return *problem;
    session.input_ = std::move(std::get<InputScript>(script));
    session.frames_ = end ? *end : lastFrame;
    return session;
}

}  // namespace app
