// scripts/balance on small counts: one chapter played as a player meets it gives the CSVs, the
// plots and the page with intervals; a weaker profile and a what-if are played and said so; two
// reports compare; the interval is Wilson's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/SessionTool.h"

namespace pearlsea_test {
namespace {

// Three steps up from tests/app/autoplay is the root of the tree, so scripts is found from this
// source's own path; moving the test to another depth breaks it.
const std::filesystem::path kScripts = std::filesystem::path(__FILE__).parent_path() / "../../../scripts";

// The variable is set for this one command only and tells the script which game to play. The
// options are pasted in unquoted, so the shell splits them at spaces.
RunResult balance(const std::string& options) {
    return runShell("PEARLSEA_BINARY=" + std::string(PEARLSEA_BINARY) + " " + (kScripts / "balance").string() + " " +
                    options);
}

// A CSV as rows of named cells.
std::vector<std::map<std::string, std::string>> readCsv(const std::string& path) {
    std::istringstream in(readText(path));
    // Cells are cut at every comma with no notion of quotes, so a value that holds a comma would
    // shift the cells after it.
    auto split = [](const std::string& line) {
        std::vector<std::string> cells;
        std::stringstream cellsIn(line);
        for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
        // getline yields no cell after a trailing comma, so "a,b," would give two cells; this adds
        // the empty third. An empty line still gives none.
        if (!line.empty() && line.back() == ',') cells.emplace_back();
        return cells;
    };
    std::string header;
    std::getline(in, header);
    const auto names = split(header);
    std::vector<std::map<std::string, std::string>> rows;
    // The newline at the end of the file makes no extra row. A file with only a header, or nothing
    // at all, gives no rows.
    for (std::string line; std::getline(in, line);) {
        const auto cells = split(line);
        std::map<std::string, std::string> row;
        // A row shorter than the header simply lacks the last names, and a later at() on one of
        // them throws and fails the test. Cells beyond the header are dropped.
        for (std::size_t i = 0; i < names.size() && i < cells.size(); ++i) row[names[i]] = cells[i];
        rows.push_back(row);
    }
    return rows;
}

TEST(BalanceScriptTest, AChapterPlayedAsAPlayerMeetsItGivesRatesWithIntervalsAndWhatEndedEachAttempt) {
    ScratchFolder dir;
    const std::string out = dir.file("report");
    auto run = balance("--seeds 2 --chapters 2 --jobs 2 --out " + out);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("attempts played"), std::string::npos) << "a progress line: " << run.output;

    const auto attempts = readCsv(out + "/balance.csv");
    // An assertion rather than an expectation, because front() further down needs at least one
    // row.
    ASSERT_GE(attempts.size(), 40u) << "two games, each of at least the chapter's 20 wins";
    std::map<int, int> wins;
    for (const auto& a : attempts) {
        EXPECT_EQ(a.at("chapter"), "2");
        EXPECT_EQ(a.at("skill"), "ace");
        const int level = std::stoi(a.at("level"));
        EXPECT_TRUE(level >= 1 && level <= 20) << "chapter 2 is met from level 1 on, not " << level;
        // Wins are counted per seed, since each seed is a separate game that has to finish the
        // chapter by itself.
        if (a.at("won") == "1") ++wins[std::stoi(a.at("seed"))];
        const int shortBy = std::stoi(a.at("target")) - std::stoi(a.at("pearls"));
        // A target of 12 with 9 pearls is 3 short; with 14 pearls the difference is -2 and the
        // cell must read 0.
        EXPECT_EQ(std::stoi(a.at("pearls_short")), std::max(0, shortBy));
        // The order matters: a win is a win whatever health is left, then a loss at zero health
        // counts as health, and a loss with health left can only be time.
        EXPECT_EQ(a.at("cause"), a.at("won") == "1" ? "won" : a.at("health_left") == "0" ? "health" : "time");
        // Health moves only by hits and the heart: what was lost and gained accounts for the end.
        EXPECT_EQ(std::stoi(a.at("health")) - std::stoi(a.at("health_lost")) + std::stoi(a.at("health_gained")),
                  std::stoi(a.at("health_left")));
        // A hit may take more than one point of health but never none, so hits can equal the
        // health lost and not exceed it.
        EXPECT_LE(std::stoi(a.at("hits")), std::stoi(a.at("health_lost")));
    }
    for (const auto& [seed, won] : wins) EXPECT_EQ(won, 20) << "seed " << seed << " plays until the chapter is done";
    EXPECT_EQ(attempts.front().at("level"), "1");

    const auto levels = readCsv(out + "/levels.csv");
    ASSERT_EQ(levels.size(), 20u);
    for (const auto& l : levels) {
        // The rates are percentages from 0 to 100. An empty cell makes stod throw, so a level
        // without a rate fails here.
        const double low = std::stod(l.at("win_low")), high = std::stod(l.at("win_high"));
        const double rate = std::stod(l.at("win_rate"));
        EXPECT_LE(low, rate);
        EXPECT_GE(high, rate);
        // In percentage points: two wins in two attempts give about 34.2 to 100, a width of nearly
        // 66.
        EXPECT_GT(high - low, 20.0) << "a handful of attempts leaves a wide interval";
    }
    for (const char* png : {"win-rate.png", "win-grid.png", "causes.png", "targets.png", "power-ups.png",
                            "time-left.png", "health-left.png", "pearls-vs-target.png", "win-vs-pace.png"}) {
        const auto path = std::filesystem::path(out) / png;
        ASSERT_TRUE(std::filesystem::exists(path)) << png;
        // A PNG begins with one non-text byte and then the letters PNG, hence the offset of 1. An
        // empty file makes substr throw.
        EXPECT_EQ(readText(path.string()).substr(1, 3), "PNG") << png;
    }
    const std::string page = readText(out + "/index.html");
    for (const char* shown : {"Wilson", "n=", "attempts to complete it", "Causes of loss", "won when taken",
                              "win spread by target", "--seeds 2 --chapters 2"})
        EXPECT_NE(page.find(shown), std::string::npos) << shown;
    // Text that is not JSON throws here, and so does a missing commit when it is read as a string;
    // a missing seeds is null and unequal to 2.
    const auto meta = nlohmann::json::parse(readText(out + "/report.json"));
    EXPECT_FALSE(meta["commit"].get<std::string>().empty());
    EXPECT_EQ(meta["seeds"], 2);
}

TEST(BalanceScriptTest, ACasualProfileAndAWhatIfArePlayedAndTheReportSaysSo) {
    ScratchFolder dir;
    const std::string out = dir.file("report");
    auto run = balance("--seeds 1 --chapters 1 --jobs 2 --sweep --skill casual --what-if time-floor=20 --out " + out);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto levels = readCsv(out + "/levels.csv");
    ASSERT_EQ(levels.size(), 20u) << "the sweep plays the 20 buttons";
    for (const auto& l : levels) {
        EXPECT_EQ(l.at("skill"), "casual");
        // Levels 11, 17 and 18 sit on the time floor: the what-if lifts them from 10 to 20 seconds.
        const int level = std::stoi(l.at("level"));
        if (level == 11 || level == 17 || level == 18) {
            EXPECT_EQ(l.at("time"), "20") << level;
        }
        if (level == 0) {
            EXPECT_EQ(l.at("time"), "30") << "a level above the floor keeps its time";
        }
    }
    // The what-if is repeated on each attempt exactly as it was typed, not just in the page.
    for (const auto& a : readCsv(out + "/balance.csv")) EXPECT_EQ(a.at("what_if"), "time-floor=20");
    const std::string page = readText(out + "/index.html");
    EXPECT_NE(page.find("What-if"), std::string::npos);
    EXPECT_NE(page.find("casual"), std::string::npos);

    // Beside the game's own formula: the comparison has every level of both, and says how each was made.
    const std::string ours = dir.file("ours");
    // The same seeds, chapter and profile without the what-if, so the level formula is the only
    // option that differs between the two reports.
    ASSERT_EQ(balance("--seeds 1 --chapters 1 --jobs 2 --sweep --skill casual --out " + ours).exitCode, 0);
    const std::string cmp = dir.file("cmp");
    auto compared = balance("--compare " + ours + " " + out + " --out " + cmp);
    ASSERT_EQ(compared.exitCode, 0) << compared.output;
    EXPECT_EQ(readCsv(cmp + "/compare.csv").size(), 21u) << "the chapter and its 20 levels";
    const std::string comparison = readText(cmp + "/compare.html");
    EXPECT_NE(comparison.find("--what-if time-floor=20"), std::string::npos);
    // A level's scope reads as profile, chapter and level; level 11 is one of those whose time the
    // what-if changed.
    EXPECT_NE(comparison.find("casual: 1-11"), std::string::npos);
}

TEST(BalanceScriptTest, AnUnknownProfileOrConstantStopsTheReportBeforeAnyGame) {
    ScratchFolder dir;
    // A profile that does not exist, a known constant with a value out of range, and a constant
    // that does not exist: each has its own message.
    const struct {
        const char* options;
        const char* said;
    } cases[] = {
        {"--skill pro", "--skill wants one of ace, casual"},
        {"--what-if time-floor=0", "time-floor wants a number from 1"},
        {"--what-if speed=2", "'speed' is not a constant of the level formula"},
    };
    for (const auto& c : cases) {
        // The cases share one folder name, which works because a refused run leaves no balance.csv
        // for the next case to find.
        const std::string out = dir.file("r");
        auto run = balance(std::string("--seeds 1 --chapters 1 ") + c.options + " --out " + out);
        EXPECT_NE(run.exitCode, 0) << c.options;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
        EXPECT_FALSE(std::filesystem::exists(out + "/balance.csv")) << c.options;
    }
}

// Two hand-made reports: level 1-3 moved from 10 % to 90 % on 50 attempts, level 1-4 barely moved.
TEST(BalanceScriptTest, CompareMarksTheLevelsWhoseRatesLieOutsideBothIntervals) {
    ScratchFolder dir;
    // The columns must stay in the order of the rows written below, 18 in each.
    const std::string header =
        "skill,chapter,level,attempts,wins,win_rate,win_low,win_high,time,health,target_min,target_max,main_loss,"
        "losses_by_health,losses_by_time,mean_hits,mean_first_pearl,mean_pearls_short\n";
    // The three rate cells stay empty, so the comparison has to work from attempts and wins. Each
    // stream is a temporary that closes at the end of its statement, so the files are complete
    // before the script reads them.
    auto report = [&](const std::string& name, int wins3, int wins4) {
        std::filesystem::create_directories(dir.file(name));
        std::ofstream(dir.file(name + "/levels.csv"))
            << header << "ace,1,3,50," << wins3 << ",,,,30,4,4,12,time,0,0,0,0,0\n"
            << "ace,1,4,50," << wins4 << ",,,,30,4,4,12,time,0,0,0,0,0\n";
        std::ofstream(dir.file(name + "/report.json"))
            << R"({"commit": "c0ffee", "command": "scripts/balance )" << name << R"("})";
    };
    // Level 1-3 goes from 5 of 50 (about 4.3 to 21.4 %) to 45 of 50 (78.6 to 95.7 %), so neither
    // rate lies in the other's interval. Level 1-4 goes from 25 of 50 (36.6 to 63.4 %) to 28 of 50
    // (42.3 to 68.8 %), and each rate lies in the other's.
    report("a", 5, 25);
    report("b", 45, 28);
    const std::string out = dir.file("cmp");
    // Comparing reads finished reports and plays nothing, so the game's path is not passed as
    // balance() would.
    auto run = runShell((kScripts / "balance").string() + " --compare " + dir.file("a") + " " + dir.file("b") +
                        " --out " + out);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::map<std::string, std::string> marked;
    for (const auto& row : readCsv(out + "/compare.csv")) marked[row.at("scope")] = row.at("outside_both");
    // A scope missing from the CSV reads as an empty string here, which equals neither "0" nor
    // "1", so it fails too.
    EXPECT_EQ(marked["ace: 1-3"], "1");
    EXPECT_EQ(marked["ace: 1-4"], "0");
    // The chapter sums its levels: 5 + 25 against 45 + 28 wins, about 21.9 to 39.6 % against 63.6
    // to 80.7 %.
    EXPECT_EQ(marked["ace: chapter 1"], "1") << "30 of 100 against 73 of 100";
    const std::string page = readText(out + "/compare.html");
    EXPECT_NE(page.find("c0ffee"), std::string::npos) << "each report's commit";
    EXPECT_NE(page.find("scripts/balance b"), std::string::npos) << "and its options";
}

TEST(BalanceScriptTest, TheIntervalIsWilsons) {
    // Published 95 % Wilson intervals.
    const struct {
        // With no wins the upper end is z²/(n + z²): 3.84 / 13.84 is 27.8 % for 10 attempts. Ten
        // of ten mirrors it.
        int wins, attempts;
        double low, high;
    } cases[] = {
        {0, 10, 0.0, 27.8}, {10, 10, 72.2, 100.0}, {5, 10, 23.7, 76.3}, {50, 100, 40.4, 59.6}, {1, 20, 0.9, 23.6}};
    for (const auto& c : cases) {
        // The function is imported and called directly, so the formula is checked without playing
        // a game.
        auto run = runShell("/usr/bin/python3 -c \"import sys; sys.path.insert(0, '" + kScripts.string() +
                            "'); import balance; print('%.1f %.1f' % balance.wilson(" + std::to_string(c.wins) + ", " +
                            std::to_string(c.attempts) + "))\"");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::istringstream got(run.output);
        // Output that is not two numbers leaves high at 0, which no case accepts.
        double low = 0, high = 0;
        got >> low >> high;
        // Both sides have one decimal, so the tolerance only absorbs floating-point noise; a
        // figure off by a tenth fails.
        EXPECT_NEAR(low, c.low, 0.051) << c.wins << "/" << c.attempts;
        EXPECT_NEAR(high, c.high, 0.051) << c.wins << "/" << c.attempts;
    }
}

}  // namespace
}  // namespace pearlsea_test
