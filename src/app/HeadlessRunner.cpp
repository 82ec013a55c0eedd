#include "app/HeadlessRunner.h"

#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/GameTrace.h"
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
    std::cout << "pearlsea: headless run, " << options.frames << " frames of " << options.dt << " s\n";
    const auto dt = static_cast<float>(options.dt);
    for (int i = 0; i < options.frames; ++i) {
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
