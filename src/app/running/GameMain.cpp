#include "app/running/GameMain.h"

#if defined(__linux__) && !defined(__ANDROID__)
#include <malloc.h>
#endif

#include <charconv>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/running/CommandLine.h"
#include "app/running/DesktopRunner.h"
#include "app/running/Game.h"
#include "app/running/HeadlessRunner.h"
#include "app/sessions/RunSession.h"
#include "platform/core/SqlitePreferences.h"
#include "platform/sdk/analytics/EventJson.h"
#include "platform/sdk/analytics/EventStore.h"
#ifdef __EMSCRIPTEN__
#include "app/WebRunner.h"
#endif

namespace app {
namespace {

// Reads only: a missing or unreadable store is an error, and nothing on disk changes. --pref
// values show as the game would see them, without being written.
int printPrefs(const Options& options, const Game& game) {
    const auto entries = platform::SqlitePreferences::readOnly(game.preferencesPath());
    if (!entries) {
        std::cerr << "pearlsea: cannot print the preferences: " << entries.error() << "\n";
        return 1;
    }
    nlohmann::json all = nlohmann::json::object();
    for (const auto& entry : *entries) std::visit([&](const auto& value) { all[entry.key] = value; }, entry.value);
    for (const auto& [key, value] : options.prefs) {
        int number = 0;
        const auto [end, failed] = std::from_chars(value.data(), value.data() + value.size(), number);
        const bool isInteger = failed == std::errc() && end == value.data() + value.size() && !value.empty();
        if (isInteger) {
            all[key] = number;
        } else {
            all[key] = value;
        }
    }
    std::cout << all.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return 0;
}

int printAnalytics(const Game& game) {
    auto contents = platform::analytics::readStore(game.analyticsPath());
    if (!contents.ok()) {
        std::cerr << "pearlsea: cannot read the analytics store " << game.analyticsPath() << ": " << contents.error()
                  << "\n";
        return 1;
    }
    platform::analytics::writeJsonLines(std::cout, *contents);
    return 0;
}

// A window run's big passing blocks (a music track being made, a level's meshes being built) go
// back to the system when freed; by default each one freed raises the size below which later ones
// stay in the heap, and the heap only grows.
void returnBigBlocksWhenFreed() {
#if defined(__linux__) && !defined(__ANDROID__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace

int runMain(int argc, char** argv) {
    // A file grown past the size limit (ulimit -f) is a write error that the store and the
    // outputs report, not the end of the game.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = parseCommandLine(args);
    if (auto* error = std::get_if<ParseError>(&parsed)) {
        std::cerr << "pearlsea: " << error->message << "\npearlsea: run pearlsea --help for the options\n";
        return 2;
    }
    Options options = std::get<Options>(parsed);
    if (options.help) {
        std::cout << usage();
        return 0;
    }
#ifdef __EMSCRIPTEN__
    // In a page the browser runs the frames: the game goes to the heap, and main returns.
    if (!options.headless && !options.printAnalytics && !options.printPrefs) return runWeb(std::move(options));
#endif
    std::string error;
    RunSession session;  // outlives the game: a recording ends after the last frame
    if (!session.prepare(options, error)) {
        std::cerr << "pearlsea: " << error << "\n";
        return 2;
    }
    Game game(options);
    if (options.printAnalytics) return printAnalytics(game);
    if (options.printPrefs) return printPrefs(options, game);
    if (!options.headless) {
        returnBigBlocksWhenFreed();
        return session.end(runDesktop(game, session));  // it boots the game beside the window
    }
    if (!game.boot(error)) {
        std::cerr << "pearlsea: " << error << "\n";
        return 1;
    }
    if (!session.start(game, error)) {
        std::cerr << "pearlsea: " << error << "\n";
        return 2;
    }
    return session.end(runHeadless(game, session));
}

}  // namespace app
