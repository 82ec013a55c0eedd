// The water's cosmetic motion (swimming, banking, glows, bubbles, specks) lives on the render side.
// One seeded level run, collected for drawing every frame with the effects on and then off, must
// leave the game in the same state frame by frame: the effects draw no game random numbers and
// change nothing in the scene.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/RunTool.h"
#include "app/running/Game.h"
#include "app/sessions/GameTrace.h"
#include "app/sessions/InputScript.h"
#include "platform/render/SceneCollector.h"

namespace pearlsea_test {
namespace {

// Into a level of the third place (volcanic vents, bubbles), steering both ways, through a hit or two.
constexpr const char* kScript =
    "5 click PlayButton\n10 click ChaptersRect 0\n15 click LevelsRect 3\n70 key D down\n300 key D up\n"
    "320 key A down\n520 key A up\n540 key D down\n";

std::vector<std::string> tracedRun(bool effects, const ScratchFolder& dir) {
    app::Options options;
    options.headless = true;
    options.seed = 11;
    options.prefsPath = dir.file(effects ? "on.db" : "off.db");
    options.analyticsPath = dir.file(effects ? "on-a.db" : "off-a.db");
    options.prefs = {{"AvailLevel", R"({"levels":[20,20,20,20,20]})"}};
    app::Game game(options);
    std::string error;
    if (!game.boot(error)) {
        ADD_FAILURE() << error;
        return {};
    }
    auto parsed = InputScript::parse(kScript, "script");
    if (!std::holds_alternative<InputScript>(parsed)) {
        ADD_FAILURE() << std::get<std::string>(parsed);
        return {};
    }
    auto& script = std::get<InputScript>(parsed);
    platform::Engine& engine = game.engine();
    platform::SceneCollector collector(effects);
    platform::RenderFrame frame;
    std::vector<std::string> trace;
    for (int i = 0; i < 900; ++i) {
        const int frameNumber = static_cast<int>(engine.clock().frameCount()) + 1;
        if (script.applyBefore(frameNumber, engine, error) != 0) ADD_FAILURE() << error;
        game.frame(1.0f / 60.0f);
        collector.collect(engine, frame);
        // The analytics service answers on the wall clock, so its lines come when they come.
        std::vector<std::string> log;
        for (std::string& text : engine.console().takeFrameLines())
            if (text.rfind("Analytic", 0) != 0) log.push_back(std::move(text));
        nlohmann::json line = {{"frame", engine.clock().frameCount()}, {"log", log}};
        app::traceGame(engine, line);
        trace.push_back(line.dump());
    }
    return trace;
}

// Each run in a fresh process, as the game starts: its statics begin from nothing.
std::vector<std::string> tracedRunApart(bool effects, const ScratchFolder& dir) {
    const std::string path = dir.file(effects ? "on.trace" : "off.trace");
    const pid_t child = fork();
    if (child == 0) {
        std::ofstream out(path);
        for (const std::string& line : tracedRun(effects, dir)) out << line << '\n';
        out.close();
        _exit(out ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the traced run failed";
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(CosmeticEffects, ASeededRunTracesTheSameWithTheEffectsOnAndOff) {
    ScratchFolder dir;
    const std::vector<std::string> on = tracedRunApart(true, dir);
    const std::vector<std::string> off = tracedRunApart(false, dir);
    ASSERT_EQ(on.size(), off.size());
    ASSERT_FALSE(on.empty());
    EXPECT_NE(on.back().find("\"LEVEL_CURRENT\":3"), std::string::npos)
        << "the run did not reach the level: " << on.back();
    for (std::size_t i = 0; i < on.size(); ++i) ASSERT_EQ(on[i], off[i]) << "frame " << i + 1;
}

}  // namespace
}  // namespace pearlsea_test
