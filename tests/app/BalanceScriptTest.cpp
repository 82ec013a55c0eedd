// scripts/balance on a small count: one seed of one chapter gives its CSV rows and the pictures.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/SessionTool.h"

namespace pearlsea_test {
namespace {

TEST(BalanceScriptTest, OneSeedOfAChapterGivesTheCsvThePlotsAndThePage) {
    TempDir dir;
    // Three parents up from tests/app/BalanceScriptTest.cpp is the directory that holds both tests
    // and scripts.
    const auto script = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "scripts" / "balance";
    const std::string out = dir.file("report");
    // Set in front of the command, the variable reaches the script's environment and names the
    // game binary to use.
    auto run = runShell("PEARLSEA_BINARY=" + std::string(PEARLSEA_BINARY) + " " + script.string() +
                        " --seeds 1 --chapters 1 --jobs 2 --out " + out);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("attempts played"), std::string::npos) << "a progress line: " << run.output;

    std::istringstream csv(readText(out + "/balance.csv"));
    std::string header;
    // Takes the header off the stream, so the loop below counts data rows only.
    std::getline(csv, header);
    EXPECT_EQ(header, "chapter,level,seed,target,time,health,won,seconds_left,health_left,pearls");
    int rows = 0;
    for (std::string line; std::getline(csv, line);) {
        ++rows;
        // Ten columns have nine commas between them.
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 9) << line;
        // The comma belongs to the test: a row of chapter 10 would also start with 1.
        EXPECT_EQ(line.rfind("1,", 0), 0u) << "chapter 1 only: " << line;
    }
    // One chapter with one seed gives one row for each of its 20 levels.
    EXPECT_EQ(rows, 20);
    for (const char* png : {"win-rate.png", "win-grid.png", "time-left.png", "health-left.png", "targets.png",
                            "pearls-vs-target.png", "win-vs-pace.png"}) {
        const auto path = std::filesystem::path(out) / png;
        ASSERT_TRUE(std::filesystem::exists(path)) << png;
        // A PNG file starts with a byte that is not text, followed by these three letters, so the
        // comparison skips the first.
        EXPECT_EQ(readText(path.string()).substr(1, 3), "PNG") << png;
    }
    const std::string page = readText(out + "/index.html");
    EXPECT_NE(page.find("never won"), std::string::npos);
    EXPECT_NE(page.find("win-rate.png"), std::string::npos);
}

}  // namespace
}  // namespace pearlsea_test
