// The runner's command line. Everything is optional: with no arguments the game opens its window.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace app {

struct Options {
    bool help = false;  // --help: print the usage and exit
    bool headless = false;
    int frames = 600;  // headless and screenshot runs; a window run only when framesGiven
    bool framesGiven = false;
    double dt = 1.0 / 60.0;
    std::string prefsPath;  // empty: the user's data directory
    std::optional<unsigned> seed;
    std::string tracePath;
    std::vector<std::pair<std::string, std::string>> prefs;  // --pref KEY=VALUE, in order
    bool printPrefs = false;
    std::string inputPath;
    std::string analyticsPath;  // empty: beside the preferences
    bool printAnalytics = false;
    bool analyticsFail = false;
    double adsFill = 1.0;
    double adsDelay = 1.0;
    double adsShow = 2.0;
    bool adsOff = false;
    std::string screenshotPath;
    std::vector<int> shotFrames;  // with --screenshot: frames also saved, as FILE's name + "-N.png"
    int width = 1280;
    int height = 720;
    bool gles = false;
    bool fps = false;
    bool autoplay = false;            // a built-in player takes the controls
    int autoplayLevels = 0;           // results after which the autoplayer quits (0: never)
    bool autoplaySweep = false;       // after each result the next level button, won or lost
    std::string resultsPath;          // one JSON line per level played
    std::string skill = "ace";        // the autoplayer's skill profile
    bool autoplayChapter = false;     // the autoplayer quits once its chapter is completed
    std::vector<std::string> whatIf;  // --what-if KEY=VALUE, checked, in order
    std::string recordPath;           // the session, to replay exactly
    std::string replayPath;
};

struct ParseError {
    std::string message;
};

// Reads the arguments after the program name.
std::variant<Options, ParseError> parseCommandLine(const std::vector<std::string>& args);
// The options, as --help prints them.
std::string usage();

}  // namespace app
