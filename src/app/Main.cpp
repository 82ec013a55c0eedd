/*
 * Turns the command line into one of four runs: print the stored analytics, print the preferences,
 * play in a window or play headless. The print options are tested first and return without
 * starting play. A command line that does not parse gives exit code 2, a failed read or boot gives
 * 1.
 */
#include "app/Main.h"

#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/DesktopRunner.h"
#include "app/HeadlessRunner.h"
#include "platform/sdk/analytics/EventJson.h"
#include "platform/sdk/analytics/EventStore.h"

namespace app {
namespace {

int printPrefs(Game& game) {
    // Pending console lines go to the error stream, which leaves standard output with the JSON
    // alone.
    for (const std::string& line : game.engine().console().takeFrameLines()) std::cerr << line << '\n';
    nlohmann::json all = nlohmann::json::object();
    for (const auto& entry : game.store().entries())
        std::visit([&](const auto& value) { all[entry.key] = value; }, entry.value);
    // One compact line. With the replace handler, a stored string that is not valid UTF-8 gets
    // replacement characters; the default handler would throw.
    std::cout << all.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return 0;
}

int printAnalytics(const Game& game) {
    auto contents = platform::analytics::readStore(game.analyticsPath());
    if (!contents.ok()) {
        std::cerr << "pearlsea: cannot read the analytics store " << game.analyticsPath() << ": "
                  << contents.error << "\n";
        return 1;
    }
    platform::analytics::writeJsonLines(std::cout, contents.events);
    return 0;
}

}  // namespace

int runMain(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = parseCommandLine(args);
    if (auto* error = std::get_if<ParseError>(&parsed)) {
        std::cerr << "pearlsea: " << error->message << "\n\n" << usage();
        return 2;
    }
    Options options = std::get<Options>(parsed);
    Game game(options);
    std::string error;
    if (options.printAnalytics) return printAnalytics(game);
    if (options.printPrefs) {
        // Only the store is booted here, as printing the preferences needs nothing else of the
        // game.
        if (!game.bootStore(error)) {
            std::cerr << "pearlsea: " << error << "\n";
            return 1;
        }
        return printPrefs(game);
    }
    if (!options.headless) return runDesktop(game);  // it boots the game beside the window
    if (!game.boot(error)) {
        std::cerr << "pearlsea: " << error << "\n";
        return 1;
    }
    return runHeadless(game);
}

}  // namespace app
