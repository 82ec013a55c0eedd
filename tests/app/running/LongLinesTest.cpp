// A huge stored value echoed in a console line: the line is cut, on the console and in the trace,
// and the stored value stays whole.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "app/RunTool.h"
#include "platform/core/DebugConsole.h"

namespace pearlsea_test {
namespace {

TEST(LongLinesTest, AHugeStoredDateIsCutInTheLinesAndKeptWholeInTheStore) {
    ScratchFolder dir;
    const std::string date(120000, '9');  // near the longest one argument can be
    auto run = runGame("--headless --frames 200 --seed 2 --prefs " + dir.file("p.db") + " --analytics " +
                       dir.file("a.db") + " --trace " + dir.file("t.jsonl") + " --pref NoAdsDateTime=" + date);
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
    EXPECT_LT(run.output.size(), 20000u) << "the console does not echo the value";

    std::ifstream trace(dir.file("t.jsonl"));
    std::string frame;
    bool sawTheDateLine = false;
    while (std::getline(trace, frame)) {
        const nlohmann::json parsed = nlohmann::json::parse(frame);
        for (const auto& line : parsed["log"]) {
            const std::string text = line.get<std::string>();
            EXPECT_LE(text.size(), platform::DebugConsole::kMaxLineLength);
            if (text.rfind("NoAdsDateTime: the stored text \"999", 0) == 0) {
                sawTheDateLine = true;
                EXPECT_NE(text.find(" more characters) ..."), std::string::npos) << text;
            }
        }
    }
    EXPECT_TRUE(sawTheDateLine);

    auto print = runGame("--print-prefs --prefs " + dir.file("p.db"));
    ASSERT_EQ(print.exitCode, 0) << print.output.substr(0, 2000);
    EXPECT_NE(print.output.find('"' + date + '"'), std::string::npos) << "the value is stored whole";
}

}  // namespace
}  // namespace pearlsea_test
