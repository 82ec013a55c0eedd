#include "app/HeadlessRunner.h"

#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/GameTrace.h"
#include "app/ScriptLoading.h"
#include "platform/sdk/analytics/EventJson.h"

namespace app {
namespace {

nlohmann::json tracedEvents(const std::vector<platform::analytics::Event>& events) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& event : events) list.push_back(nlohmann::json::parse(platform::analytics::eventJsonLine(event)));
    return list;
}

}  // namespace

int runHeadless(Game& game) {
    const Options& options = game.options();
    platform::Engine& engine = game.engine();
    std::ofstream trace;
    if (!options.tracePath.empty()) {
        trace.open(options.tracePath, std::ios::out | std::ios::trunc);
        if (!trace) {
            std::cerr << "pearlsea: cannot write the trace file " << options.tracePath << "\n";
            return 2;
        }
    }
    InputScript script;
    if (!loadInputScript(options.inputPath, script)) return 2;
    std::cout << "pearlsea: headless run, " << options.frames << " frames of " << options.dt << " s\n";
    const auto dt = static_cast<float>(options.dt);
    for (int i = 0; i < options.frames; ++i) {
        // While an ad has the screen, taps and keys go to it, not to the game.
        if (!game.ads().isShowingAd()) {
            std::string error;
            const int frameNumber = static_cast<int>(engine.clock().frameCount()) + 1;
            if (script.applyBefore(frameNumber, engine, error) != 0) {
                std::cerr << "pearlsea: " << error << "\n";
                return InputScript::kClickFailed;
            }
        }
        game.analytics().finishChecks();
        game.frame(dt);
        std::vector<std::string> lines = engine.console().takeFrameLines();
        if (trace) {
            nlohmann::json frame = {{"frame", engine.clock().frameCount()},
                                    {"time", engine.clock().time()},
                                    {"log", lines}};
            traceGame(engine, frame);
            frame["events"] = tracedEvents(game.analytics().takeReceived());
            trace << frame.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        }
        if (engine.application().quitRequested()) break;
    }
    trace.flush();
    return 0;
}

}  // namespace app
