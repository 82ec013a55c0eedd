// The whole game headless, driven by a script as a player would: screens, level, result, and what
// was stored and reported.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "app/RunTool.h"

namespace pearlsea_test {
namespace {

// Each line of the trace is one JSON document for one frame, so the index in the result is the
// frame's place in the run. A file that cannot be opened gives an empty vector, which is why the
// caller checks the size first; a malformed line throws out of parse and fails the test.
std::vector<nlohmann::json> readTrace(const std::string& path) {
    std::vector<nlohmann::json> frames;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) frames.push_back(nlohmann::json::parse(line));
    return frames;
}

class ScriptedFlowTest : public ::testing::Test {
protected:
    // The stores and the trace get fixed names in the scratch folder, so a test can open p.db,
    // a.db and t.jsonl after the run has ended. The fixed seed keeps the run repeatable.
    RunResult run(const std::string& script, int frames, const std::string& extra = "") {
        {
            // The inner block closes the stream, so the whole script is on disk before the game
            // opens it.
            std::ofstream out(dir.file("input.txt"));
            out << script;
        }
        return runGame("--headless --seed 1 --frames " + std::to_string(frames) + " --prefs " + dir.file("p.db") +
                       " --analytics " + dir.file("a.db") + " --trace " + dir.file("t.jsonl") + " --input " +
                       dir.file("input.txt") + " " + extra);
    }
    ScratchFolder dir;
};

TEST_F(ScriptedFlowTest, FromStartUpThroughALevelToTheResultAndBack) {
    auto result =
        run("10 click PlayButton\n"
            "20 click ChaptersRect 0\n"
            "30 click LevelsRect 0\n"
            "200 key N down\n"
            "230 key N up\n"
            "260 click ResultMenu\n",
            300);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    auto frames = readTrace(dir.file("t.jsonl"));
    ASSERT_EQ(frames.size(), 300u);
    std::vector<std::string> screens;  // the first panel other than the background, when it changes
    std::vector<std::string> events;
    for (const auto& frame : frames) {
        std::string shown;
        // When several panels are listed, the last one other than the background counts as the
        // screen.
        for (const auto& panel : frame["panels"])
            if (panel != "background") shown = panel;
        // Repeats are dropped, so 300 frames shrink to one entry per change of screen.
        if (screens.empty() || screens.back() != shown) screens.push_back(shown);
        for (const auto& event : frame["events"]) events.push_back(event["name"]);
    }
    EXPECT_EQ(screens,
              (std::vector<std::string>{"menu", "chapters", "levels", "preloader", "gameInterface", "result", "menu"}));
    auto has = [&](const std::string& name) { return std::find(events.begin(), events.end(), name) != events.end(); };
    EXPECT_TRUE(has("GAME_STARTED"));
    EXPECT_TRUE(has("LEVEL_STARTED_1_0"));
    EXPECT_TRUE(has("LEVEL_ENDED_WIN_1_0"));

    // A second process reads the store, so the values must have reached the file.
    auto prefs = runGame("--print-prefs --prefs " + dir.file("p.db"));
    ASSERT_EQ(prefs.exitCode, 0) << prefs.output;
    auto stored = nlohmann::json::parse(prefs.output);
    EXPECT_EQ(stored["FIRSTSTART"], 1);
    EXPECT_NE(stored["AvailLevel"].get<std::string>(), "{\"levels\":[1,0,0,0,0]}") << "the win opened a level";

    auto analytics = runGame("--print-analytics --analytics " + dir.file("a.db"));
    ASSERT_EQ(analytics.exitCode, 0) << analytics.output;
    EXPECT_NE(analytics.output.find("\"name\":\"LEVEL_ENDED_WIN_1_0\""), std::string::npos);
}

TEST_F(ScriptedFlowTest, ABadScriptLineExitsTwoWithItsLineNumber) {
    auto result = run("# fine\n10 click PlayButton\n20 jump\n", 30);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.output.find(":3"), std::string::npos) << result.output;
}

TEST_F(ScriptedFlowTest, AClickOnAHiddenButtonExitsThree) {
    auto result = run("10 click NextButton\n", 30);  // the result screen is not up
    EXPECT_EQ(result.exitCode, 3) << result.output;
}

}  // namespace
}  // namespace pearlsea_test
