/*
 * Turns the argument strings into an Options value, or into the first error met. A loop gives each
 * argument to a parser, which looks for it among the plain switches and then among the options
 * that take a value; those read the next argument, check it and store it. The index is shared: a
 * reader moves it onto the value, the loop moves it past. Combinations are judged once the whole
 * list is read, so the order of the arguments does not matter to them. The usage text is written
 * by hand, so a new option or a changed default has to be entered there too.
 */
#include "app/running/CommandLine.h"

#include "app/autoplay/SkillProfile.h"
#include "app/running/WhatIf.h"
#include "app/sessions/InputScript.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace app {
namespace {

// Takes the text whole or not at all. from_chars stops at the first character it cannot use, so
// "12a" leaves ptr short of end and is refused, as are " 12", "+12" and a number too large for T.
template <class T>
std::optional<T> number(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end || text.empty()) return std::nullopt;
    // from_chars reads "inf" and "nan" as floating-point values. NaN has to stop here: the range
    // tests in readDouble are all false for it and would let it through.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// 0.5 as "0.5" and 3600 as "3600", not std::to_string's "3600.000000".
std::string shortest(double value) {
    // 32 characters hold the shortest form of a double that reads back as the same value. to_chars
    // writes no closing zero, so the string is built from the two pointers.
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::to_string(value);
}

// The state of one pass over the arguments. args is a reference, so the vector must outlive the
// parser. A reader returns false only after fail() has set error; parseCommandLine relies on that
// when it dereferences error.
struct Parser {
    const std::vector<std::string>& args;
    std::size_t index = 0;
    Options options;
    std::optional<ParseError> error;

    bool fail(std::string message) {
        // The first message stays if fail() is called again. The result is false throughout, so a
        // reader can refuse with a single return statement.
        if (!error) error = ParseError{std::move(message)};
        return false;
    }
    // The value after the option at index.
    std::optional<std::string> value(const std::string& option) {
        // Whatever follows counts as the value, even with a leading dash: "--prefs --headless"
        // makes "--headless" the path, and "--seed -1" gets as far as the range check.
        if (index + 1 >= args.size()) {
            fail(option + " needs a value");
            return std::nullopt;
        }
        // Leaves index on the value, not after it; the loop's own increment then steps to the next
        // option.
        return args[++index];
    }
    bool readInt(const std::string& option, int& out, int min, int max) {
        auto text = value(option);
        if (!text) return false;
        auto parsed = number<int>(*text);
        // Both bounds are allowed values. On failure out keeps what it had, here the default from
        // Options.
        if (!parsed || *parsed < min || *parsed > max)
            return fail(option + " wants a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                        ", not '" + *text + "'");
        out = *parsed;
        return true;
    }
    bool readDouble(const std::string& option, double& out, double min, double max, bool minOpen = false) {
        auto text = value(option);
        if (!text) return false;
        auto parsed = number<double>(*text);
        // With minOpen the lower bound itself is refused as well: for --dt, 0 fails and 0.001
        // passes, and the message says "above 0 up to 1".
        if (!parsed || *parsed > max || *parsed < min || (minOpen && *parsed == min))
            return fail(option + " wants a number " + (minOpen ? "above " : "from ") + shortest(min) +
                        (minOpen ? " up to " : " to ") + shortest(max) + ", not '" + *text + "'");
        out = *parsed;
        return true;
    }
    bool readText(const std::string& option, std::string& out) {
        auto text = value(option);
        if (!text) return false;
        if (text->empty()) return fail(option + " needs a non-empty value");
        out = *text;
        return true;
    }
    bool readSize(const std::string& option) {
        auto text = value(option);
        if (!text) return false;
        // The first 'x' splits the text: "1280x720" gives 1280 and 720. In "1280x720x2" the second
        // part is "720x2", which is no number, so the size is refused.
        auto x = text->find('x');
        // Not a number reads as 0, out of range as well.
        const int w = x == std::string::npos ? 0 : number<int>(text->substr(0, x)).value_or(0);
        const int h = x == std::string::npos ? 0 : number<int>(text->substr(x + 1)).value_or(0);
        if (w < 160 || h < 120 || w > 7680 || h > 4320)
            return fail(option + " wants WIDTHxHEIGHT between 160x120 and 7680x4320, not '" + *text + "'");
        options.width = w;
        options.height = h;
        return true;
    }
    bool readFrameList(const std::string& option, std::vector<int>& out) {
        auto text = value(option);
        if (!text) return false;
        std::size_t at = 0;
        // The test is <=, so an empty text or a trailing comma still yields one empty piece, which
        // number() refuses. For "5,10" at goes 0, 2, 5: the last is beyond the length 4 and ends
        // the loop.
        while (at <= text->size()) {
            // Without a further comma find gives npos; min turns that into the end of the text, so
            // that at = comma + 1 below cannot wrap round to 0.
            const std::size_t comma = std::min(text->find(',', at), text->size());
            auto frame = number<int>(text->substr(at, comma - at));
            if (!frame || *frame < 1 || *frame > 100000000)
                return fail(option + " wants frame numbers from 1 to 100000000 parted by commas, not '" + *text + "'");
            out.push_back(*frame);
            at = comma + 1;
        }
        return true;
    }
    bool readPref(const std::string& option) {
        auto text = value(option);
        if (!text) return false;
        // Only the first '=' divides, so "A=b=c" is key "A" with value "b=c", and "A=" is an empty
        // value. The key must not be empty. A repeated key is kept as a further entry, in order.
        auto equals = text->find('=');
        if (equals == std::string::npos || equals == 0) return fail(option + " wants KEY=VALUE, not '" + *text + "'");
        options.prefs.emplace_back(text->substr(0, equals), text->substr(equals + 1));
        return true;
    }

    bool readSkill(const std::string& option) {
        if (!readText(option, options.skill)) return false;
        // The name is already in options.skill by now; that does no harm, since a failure discards
        // these options and returns the error alone.
        if (!SkillProfile::named(options.skill))
            return fail(option + " wants one of " + SkillProfile::names() + ", not '" + options.skill + "'");
        return true;
    }
    bool readWhatIf(const std::string& option) {
        auto text = value(option);
        if (!text) return false;
        // Scratch constants, made anew for each option: they only show whether the text can be
        // applied. What is kept is the text itself, so a later user has to apply the list again.
        Levels::Constants constants;
        std::string why;
        if (!WhatIf::apply(*text, constants, why)) return fail(option + ": " + why);
        options.whatIf.push_back(*text);
        return true;
    }

    bool one() {
        // Bound to the element, not to index, so it still names the option after value() has moved
        // on.
        const std::string& a = args[index];
        // Maps a switch to the field it sets, in this parser's own options. An option without a
        // value needs just an entry here; "-h" and "--help" share one field.
        const std::map<std::string, bool*> flags = {
            {"--headless", &options.headless},
            {"--print-prefs", &options.printPrefs},
            {"--print-analytics", &options.printAnalytics},
            {"--analytics-fail", &options.analyticsFail},
            {"--ads-off", &options.adsOff},
            {"--gles", &options.gles},
            {"--fps", &options.fps},
            {"--autoplay", &options.autoplay},
            {"--autoplay-sweep", &options.autoplaySweep},
            {"--autoplay-chapter", &options.autoplayChapter},
            {"--help", &options.help},
            {"-h", &options.help},
        };
        // The assignment yields true, which is also the "go on" result of one().
        if (auto flag = flags.find(a); flag != flags.end()) return *flag->second = true;
        // readInt's result serves twice, as success and as the mark that --frames was given. The
        // mark is needed because an explicit 600 looks just like the default.
        if (a == "--frames") return options.framesGiven = readInt(a, options.frames, 1, InputScript::kLastFrame);
        if (a == "--dt") return readDouble(a, options.dt, 0.0, 1.0, true);
        if (a == "--prefs") return readText(a, options.prefsPath);
        if (a == "--seed") {
            int seed = 0;
            // The upper bound is the largest 32-bit int, so the value fits seed and, not being
            // negative, converts to unsigned unchanged.
            if (!readInt(a, seed, 0, 2147483647)) return false;
            options.seed = static_cast<unsigned>(seed);
            return true;
        }
        if (a == "--trace") return readText(a, options.tracePath);
        if (a == "--pref") return readPref(a);
        if (a == "--input") return readText(a, options.inputPath);
        if (a == "--analytics") return readText(a, options.analyticsPath);
        if (a == "--ads-fill") return readDouble(a, options.adsFill, 0.0, 1.0);
        if (a == "--ads-delay") return readDouble(a, options.adsDelay, 0.0, 3600.0);
        if (a == "--ads-show") return readDouble(a, options.adsShow, 0.0, 3600.0);
        if (a == "--screenshot") return readText(a, options.screenshotPath);
        if (a == "--shots") return readFrameList(a, options.shotFrames);
        if (a == "--size") return readSize(a);
        if (a == "--autoplay-levels") return readInt(a, options.autoplayLevels, 0, 1000000);
        if (a == "--results") return readText(a, options.resultsPath);
        if (a == "--skill") return readSkill(a);
        if (a == "--what-if") return readWhatIf(a);
        if (a == "--record") return readText(a, options.recordPath);
        if (a == "--replay") return readText(a, options.replayPath);
        // Reached when no name matched, which includes a stray word and the form "--seed=5": a
        // value has to be an argument of its own.
        return fail("unknown argument '" + a + "'");
    }
};

}  // namespace

// A repeated option with a single value keeps the last one given, while --pref, --shots and
// --what-if add to their lists.
std::variant<Options, ParseError> parseCommandLine(const std::vector<std::string>& args) {
    Parser parser{args, 0, Options{}, std::nullopt};
    for (; parser.index < args.size(); ++parser.index)
        if (!parser.one()) return *parser.error;
    const Options& o = parser.options;
    // Reached after the loop, so "--help --bogus" is still an error; only the checks on
    // combinations are passed over.
    if (o.help) return parser.options;  // asked how to run it: the rest is not checked
    if (o.headless && !o.screenshotPath.empty())
        return ParseError{"--screenshot renders in a window and cannot be combined with --headless"};
    // o.seed is tested for being present, not for its value, so "--seed 0" conflicts with a replay
    // too.
    if (!o.replayPath.empty() &&
        (o.autoplay || !o.inputPath.empty() || !o.recordPath.empty() || o.seed || !o.prefs.empty()))
        return ParseError{
            "--replay brings its own seed, preferences and input: it cannot be combined with "
            "--autoplay, --input, --record, --seed or --pref"};
    if (!o.shotFrames.empty() && o.screenshotPath.empty())
        return ParseError{"--shots saves frames of a --screenshot run: give --screenshot FILE too"};
    if (!o.whatIf.empty() && (!o.recordPath.empty() || !o.replayPath.empty()))
        return ParseError{
            "--what-if changes the level formula for a balance run: a session made or replayed "
            "with it would not be the game's, so it cannot be combined with --record or --replay"};
    // Compares with the default, so "--skill ace" without --autoplay is accepted; the same goes
    // for "--autoplay-levels 0" in the next check.
    if ((o.skill != "ace" || o.autoplayChapter) && !o.autoplay)
        return ParseError{"--skill and --autoplay-chapter are for the autoplayer: give --autoplay too"};
    if ((o.autoplaySweep || o.autoplayLevels != 0) && !o.autoplay)
        return ParseError{"--autoplay-levels and --autoplay-sweep are for the autoplayer: give --autoplay too"};
    if (o.autoplay && !o.inputPath.empty())
        return ParseError{"--autoplay and --input both want the controls: give one of them"};
    return parser.options;
}

// The one usage text: README.md shows it verbatim (a test compares them).
std::string usage() {
    // A raw string: line breaks and spaces are printed as they stand, and the text starts right
    // after the bracket so that no blank line comes first.
    return R"(usage: pearlsea [options]
With no options the game opens its window and plays until the window is closed.

  -h, --help              print this and exit
  --headless              run without window or sound, for --frames frames of --dt seconds
  --frames N              frames to run (1 to 100000000, default 600) headless or for a
                          screenshot; given to a window run, it closes the window after N frames
  --dt SECONDS            frame time of a headless run or a screenshot (default 1/60; the
                          physics step is 0.02 s)
  --fps                   print frame-time figures at exit: median and 95th percentile of the
                          wall time and of the process's CPU time a frame
  --seed N                seed the shared random generator (0 to 2147483647), for replays

Stores:
  --prefs PATH            preferences store (default $XDG_DATA_HOME/pearlsea/prefs.db or
                          ~/.local/share/pearlsea/prefs.db)
  --pref KEY=VALUE        write a preference before start-up (an integer when VALUE is one,
                          else text; repeatable). Chapters count from 1 and levels from 0:
                          CHAPTER_CURRENT=C needs AvailChapters at C-1 or more, and
                          LEVEL_CURRENT=L needs entry C of AvailLevel at L or more
  --print-prefs           print every stored preference as one JSON object and exit
  --analytics PATH        analytics event store (default: analytics.db beside the preferences)
  --print-analytics       print every stored analytics event as JSON Lines and exit

Input and outputs:
  --input FILE            scripted input, one command a line (see README.md)
  --trace FILE            one JSON object a frame: frame, time, log (console lines), panels,
                          state, fish, counts, events
  --screenshot FILE       render --frames frames in a hidden window, save the last as PNG, exit
  --shots N,N,...         with --screenshot, also save these frames as FILE's name with -N
  --size WxH              window size (default 1280x720)
  --gles                  use an OpenGL ES 3.0 context

Autoplay and sessions:
  --autoplay              a built-in player plays the store's CHAPTER_CURRENT and LEVEL_CURRENT
                          (headless or in the window); the same seed gives the same play
  --autoplay-levels N     after N level results it goes to the menu and quits (0: never)
  --autoplay-sweep        after each result it plays the next level button, won or lost
  --autoplay-chapter      the autoplayer quits once it has completed its chapter
  --skill NAME            the autoplayer's skill: ace (default), casual or regular
  --results FILE          one JSON line a level played: chapter, level, target, time, health (as
                          drawn), won, secondsLeft, healthLeft, pearls, frame (the frame the
                          result showed on, counted from 1 as in --input and --trace), hits,
                          healthLost, healthGained, powerUps (kind and level second of each),
                          pearlsShort, chapterDone, chapterWins, firstPearl (level second or
                          null) and whatIf (when one is given)
  --what-if KEY=VALUE     design tool: a level formula constant changed for this run only, never
                          stored or recorded (time-floor, draw-low, draw-top, health-per-second,
                          health-extra)
  --record FILE           write the session (seed, store, settings, frame times, input) to FILE
  --replay FILE           play a recorded session again, frame for frame

The ad network and analytics:
  --analytics-fail        the analytics dependency check reports unavailable
  --ads-fill RATE         chance 0..1 that an ad load succeeds (default 1)
  --ads-delay SECONDS     ad network initialisation and load delay (default 1)
  --ads-show SECONDS      headless or scripted, a shown ad closes itself after this long
                          (default 2); taps meanwhile go to the ad
  --ads-off               the ad network never answers

A bad option is named on standard error and the exit code is 2.
)";
}

}  // namespace app
