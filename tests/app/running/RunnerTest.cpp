/*
 * Checks the game from outside and its argument parser from inside. The first three tests launch
 * the built game through runGame and judge it by its exit code, its output and the files it leaves
 * in a scratch folder. The last two call app::parseCommandLine directly, which returns a variant
 * holding either the options or an error with a message.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "app/RunTool.h"
#include "app/running/CommandLine.h"

namespace pearlsea_test {
namespace {

TEST(RunnerTest, HeadlessRunWritesOneTraceLinePerFrameAndExitsZero) {
    ScratchFolder dir;
    auto run = runGame("--headless --frames 600 --prefs " + dir.file("p.db") + " --trace " + dir.file("t.jsonl") +
                       " --analytics " + dir.file("a.db"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream trace(dir.file("t.jsonl"));
    std::string line;
    int count = 0;
    while (std::getline(trace, line)) {
        auto frame = nlohmann::json::parse(line);
        ++count;
        // count was raised just before, so the first line must carry frame 1, and a gap or repeat
        // stops the test at that line.
        ASSERT_EQ(frame["frame"], count);
        ASSERT_TRUE(frame["log"].is_array());
        ASSERT_TRUE(frame.contains("time"));
    }
    // The loop passes on an empty or shortened trace, so the total is checked too.
    EXPECT_EQ(count, 600);
}

TEST(RunnerTest, PrefsGivenOnTheCommandLineAreStoredTyped) {
    ScratchFolder dir;
    std::string prefs = "--prefs " + dir.file("p.db");
    auto write = runGame("--headless --frames 1 " + prefs + " --pref LEVEL_CURRENT=7 --pref NoAdsDateTime=soon" +
                         " --pref Negative=-3 --analytics " + dir.file("a.db"));
    ASSERT_EQ(write.exitCode, 0) << write.output;
    // A second process reads the same store, so the values must have reached the file. Comparing
    // with the JSON number 7 fails if the store kept the text "7".
    auto print = runGame("--print-prefs " + prefs);
    ASSERT_EQ(print.exitCode, 0) << print.output;
    auto stored = nlohmann::json::parse(print.output);
    EXPECT_EQ(stored["LEVEL_CURRENT"], 7);
    EXPECT_EQ(stored["Negative"], -3);
    EXPECT_EQ(stored["NoAdsDateTime"], "soon");
}

TEST(RunnerTest, AGarbageStoreIsReportedMovedAsideAndTheRunGoesOn) {
    ScratchFolder dir;
    {
        // The inner block closes the stream, so the text is on disk before the game opens the
        // file.
        std::ofstream garbage(dir.file("p.db"));
        garbage << "this is not a database, but someone's progress might be in here";
    }
    auto run = runGame("--headless --frames 3 --prefs " + dir.file("p.db") + " --analytics " + dir.file("a.db"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("moved it to"), std::string::npos) << run.output;
    bool keptAside = false;
    // Only the start of the new name is checked, since what follows it may vary.
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("")))
        keptAside |= entry.path().filename().string().starts_with("p.db.corrupt-");
    EXPECT_TRUE(keptAside);
}

struct BadArguments {
    const char* why;
    std::vector<std::string> args;
};

TEST(CommandLineTest, BadArgumentsAreRejectedWithAMessage) {
    // Both bad --shots lists come with a --screenshot; without one they would be rejected for that
    // reason and their entries would go untested.
    const BadArguments cases[] = {
        {"unknown option", {"--fly"}},
        {"frames not a number", {"--frames", "ten"}},
        {"frames missing", {"--frames"}},
        {"frames zero", {"--frames", "0"}},
        {"dt zero", {"--dt", "0"}},
        {"dt with trailing junk", {"--dt", "0.1s"}},
        {"fill above one", {"--ads-fill", "1.5"}},
        {"pref without equals", {"--pref", "LEVEL_CURRENT"}},
        {"pref with empty key", {"--pref", "=3"}},
        {"size without x", {"--size", "1280"}},
        {"screenshot headless", {"--headless", "--screenshot", "x.png"}},
        {"shots without a screenshot", {"--shots", "5"}},
        {"shots with an empty entry", {"--screenshot", "x.png", "--shots", "5,,7"}},
        {"shots of frame zero", {"--screenshot", "x.png", "--shots", "0"}},
    };
    for (const auto& c : cases) {
        auto parsed = app::parseCommandLine(c.args);
        // Must stop here on failure, because std::get below throws if the variant holds options.
        ASSERT_TRUE(std::holds_alternative<app::ParseError>(parsed)) << c.why;
        EXPECT_FALSE(std::get<app::ParseError>(parsed).message.empty()) << c.why;
    }
}

TEST(CommandLineTest, GoodArgumentsAreRead) {
    auto parsed = app::parseCommandLine({"--headless", "--frames", "20", "--dt", "0.05", "--seed", "9", "--pref",
                                         "A=b=c", "--size", "800x480", "--ads-off"});
    ASSERT_TRUE(std::holds_alternative<app::Options>(parsed));
    // Parsed separately because --headless and --screenshot are rejected together.
    EXPECT_EQ(std::get<app::Options>(app::parseCommandLine({"--screenshot", "x.png", "--shots", "3,40"})).shotFrames,
              (std::vector<int>{3, 40}));
    ASSERT_TRUE(std::holds_alternative<app::Options>(parsed));
    const auto& o = std::get<app::Options>(parsed);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 20);
    EXPECT_DOUBLE_EQ(o.dt, 0.05);
    EXPECT_EQ(o.seed, 9u);
    // Guards the prefs[0] below: "A=b=c" must give one pair, with "b=c" as its value.
    ASSERT_EQ(o.prefs.size(), 1u);
    EXPECT_EQ(o.prefs[0].second, "b=c") << "only the first = splits";
    EXPECT_EQ(o.width, 800);
    EXPECT_TRUE(o.adsOff);
}

}  // namespace
}  // namespace pearlsea_test
