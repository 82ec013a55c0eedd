// The autoplayer: it wins the first level most of the time, only with what a player has (the
// steering keys and the screens' buttons, never the win key), and plays the same game again
// from the same seed. Its inputs are read back from the session it records.
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <map>
#include <set>
#include <sstream>

#include "app/SessionTool.h"
#include "app/view/PlayerView.h"

namespace pearlsea_test {
namespace {

struct Attempt {
    RunResult run;
    std::vector<nlohmann::json> results;
    std::string session;
};

// Every file of a run is named after its seed, so runs with different seeds can share a folder,
// even in parallel. Two runs of one seed need separate folders, or the second would start from the
// store the first left behind.
Attempt playFirstLevel(const ScratchFolder& dir, int seed, const std::string& extra = "") {
    const std::string stem = dir.file("s" + std::to_string(seed));
    Attempt attempt;
    attempt.run = runGame("--headless --ads-off --frames 20000 --seed " + std::to_string(seed) + " --prefs " + stem +
                          ".db --analytics " + stem +
                          "-a.db --autoplay --autoplay-levels 1 --pref CHAPTER_CURRENT=1"
                          " --pref LEVEL_CURRENT=0 --results " +
                          stem + ".jsonl --record " + stem + ".session " + extra);
    // A results file that was never written reads as an empty list, so a failed run shows up in
    // the caller's checks of exit code and size.
    attempt.results = readJsonLines(stem + ".jsonl");
    attempt.session = readText(stem + ".session");
    return attempt;
}

// The input lines of a session: "FRAME verb ...".
std::vector<std::vector<std::string>> inputLines(const std::string& session) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(session);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> split;
        for (std::string word; words >> word;) split.push_back(word);
        // Keeps only lines that start with a frame number: "120 key A down" becomes four words,
        // and other lines are dropped. The cast is needed because isdigit is undefined for
        // negative char values.
        if (split.size() >= 2 && std::isdigit(static_cast<unsigned char>(split[0][0]))) lines.push_back(split);
    }
    return lines;
}

TEST(AutoplayerTest, WinsTheFirstLevelInMostOfTwentySeedsWithOnlyThePlayersKeysAndButtons) {
    ScratchFolder dir;
    // Declared after the folder on purpose. A future from std::async waits in its destructor, so
    // when an ASSERT leaves the test early, the remaining runs finish before the folder they write
    // to is destroyed.
    std::vector<std::future<Attempt>> running;
    for (int seed = 1; seed <= 20; ++seed)
        running.push_back(std::async(std::launch::async, [&dir, seed] { return playFirstLevel(dir, seed); }));
    const std::set<std::string> keys = {"A", "D", "S"};
    const std::set<std::string> buttons = {"PlayButton", "ChaptersRect", "LevelsRect", "ResultMenu", "QuitButton"};
    int wins = 0;
    for (auto& future : running) {
        const Attempt attempt = future.get();
        ASSERT_EQ(attempt.run.exitCode, 0) << attempt.run.output;
        // An ASSERT, because the lines below index the first result.
        ASSERT_EQ(attempt.results.size(), 1u) << "one level played, then the menu's Quit";
        EXPECT_EQ(attempt.results[0]["chapter"], 1);
        EXPECT_EQ(attempt.results[0]["level"], 0);
        wins += attempt.results[0]["won"].get<bool>() ? 1 : 0;
        for (const auto& line : inputLines(attempt.session)) {
            const std::string& verb = line[1];
            if (verb == "key") {
                EXPECT_TRUE(keys.count(line[2])) << "the autoplayer used the key " << line[2];
            } else if (verb == "click") {
                EXPECT_TRUE(buttons.count(line[2])) << "the autoplayer pressed " << line[2];
            } else {
                // Besides keys and clicks, a session may hold only "dt" and "size" lines.
                EXPECT_TRUE(verb == "dt" || verb == "size") << "unexpected input: " << verb;
            }
        }
    }
    // At least 11 wins are needed; single seeds may lose.
    EXPECT_GT(wins, 10) << "won " << wins << " of 20";
}

TEST(AutoplayerTest, TheSameSeedPlaysTheSameGame) {
    ScratchFolder first;
    ScratchFolder second;
    // Each run has its own folder, so both start from an empty store and only the seed decides the
    // game.
    const Attempt a = playFirstLevel(first, 4, "--trace " + first.file("t.jsonl"));
    const Attempt b = playFirstLevel(second, 4, "--trace " + second.file("t.jsonl"));
    ASSERT_EQ(a.run.exitCode, 0) << a.run.output;
    ASSERT_EQ(b.run.exitCode, 0) << b.run.output;
    EXPECT_EQ(inputLines(a.session), inputLines(b.session));
    // gameTrace drops the analytics time stamps, which differ between runs; -1 means that the
    // traces match in every frame and in length.
    EXPECT_EQ(firstDifference(gameTrace(first.file("t.jsonl")), gameTrace(second.file("t.jsonl"))), -1);
}

TEST(AutoplayerTest, OnAFreshStoreItPicksTheOpenLevelNearestTheOneItWasAskedFor) {
    ScratchFolder dir;
    auto run = runGame("--headless --ads-off --frames 20000 --seed 2 --prefs " + dir.file("p.db") + " --analytics " +
                       dir.file("a.db") +
                       " --autoplay --autoplay-levels 1 --pref CHAPTER_CURRENT=3"
                       " --pref LEVEL_CURRENT=7 --results " +
                       dir.file("r.jsonl"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto results = readJsonLines(dir.file("r.jsonl"));
    ASSERT_EQ(results.size(), 1u);
    // The run asked for chapter 3, level 7, but on an empty store both numbers fall back to the
    // only open level.
    EXPECT_EQ(results[0]["chapter"], 1) << "only chapter 1 is open";
    EXPECT_EQ(results[0]["level"], 0) << "only its first level is open";
}

TEST(AutoplayerTest, TheCasualProfilePlaysItsOwnGameWithCoarserPressesAndTheSameGameFromTheSameSeed) {
    ScratchFolder dir;
    const Attempt ace = playFirstLevel(dir, 6);
    ScratchFolder again;
    const Attempt casual = playFirstLevel(dir, 7, "--skill casual");
    const Attempt casualAgain = playFirstLevel(again, 7, "--skill casual");
    for (const Attempt* a : {&ace, &casual, &casualAgain}) ASSERT_EQ(a->run.exitCode, 0) << a->run.output;
    EXPECT_EQ(inputLines(casual.session), inputLines(casualAgain.session));
    ASSERT_EQ(casual.results.size(), 1u);
    // Every change of a key comes a tenth of a second (6 frames) or more after its last one.
    std::map<std::string, int> lastChange;
    // Counts every key line, down or up, and guards against the loop passing because it found
    // hardly any.
    int presses = 0;
    for (const auto& line : inputLines(casual.session)) {
        if (line[1] != "key") continue;
        ++presses;
        const int frame = std::stoi(line[0]);
        // The gap is measured where a key goes down: last changed at frame 100, it may go down at
        // 106 but not at 105. The count() test comes first because operator[] would insert a frame
        // 0 for a new key.
        if (lastChange.count(line[2]) && line[3] == "down") {
            EXPECT_GE(frame - lastChange[line[2]], 6) << "key " << line[2] << " at frame " << frame;
        }
        lastChange[line[2]] = frame;
    }
    EXPECT_GT(presses, 10);
    int aceQuick = 0;  // the shipped player taps faster than that
    // Frames of the casual run must not leak in: a key last changed there at frame 900 and first
    // used here at 20 would give -880, which is below 6 and would count as quick.
    lastChange.clear();
    for (const auto& line : inputLines(ace.session)) {
        if (line[1] != "key") continue;
        const int frame = std::stoi(line[0]);
        if (lastChange.count(line[2]) && frame - lastChange[line[2]] < 6) ++aceQuick;
        lastChange[line[2]] = frame;
    }
    // Shows that the 6-frame gap sets the casual profile apart and is not simply true of every
    // run.
    EXPECT_GT(aceQuick, 0);
}

TEST(AutoplayerTest, PlayingAChapterItQuitsRightAfterTheWinThatCompletesIt) {
    ScratchFolder dir;
    // Chapter 1 with 19 wins: its next win completes it, a loss repeats the level.
    auto run = runGame("--headless --ads-off --frames 400000 --seed 9 --prefs " + dir.file("p.db") + " --analytics " +
                       dir.file("a.db") + " --autoplay --autoplay-chapter --autoplay-levels 10 --results " +
                       dir.file("r.jsonl") +
                       " --pref CHAPTER_CURRENT=1 --pref LEVEL_CURRENT=19"
                       " --pref 'AvailLevel={\"levels\":[1,19,0,0,0]}'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto results = readJsonLines(dir.file("r.jsonl"));
    ASSERT_FALSE(results.empty());
    // Fewer results than the 10 allowed by --autoplay-levels means that the completed chapter
    // ended the run.
    ASSERT_LT(results.size(), 10u) << "not left to the cap";
    // Every result but the last must be a loss, since the first win is the twentieth and completes
    // the chapter: 19 stored wins + 1 = 20.
    for (std::size_t i = 0; i + 1 < results.size(); ++i) EXPECT_FALSE(results[i]["won"].get<bool>()) << i;
    EXPECT_TRUE(results.back()["won"].get<bool>());
    EXPECT_TRUE(results.back()["chapterDone"].get<bool>());
    EXPECT_EQ(results.back()["chapterWins"], 20);
}

TEST(AutoplayerTest, BadProfilesAndWhatIfsAreRefusedBeforeTheRun) {
    ScratchFolder dir;
    const struct {
        const char* options;
        // A fragment searched for anywhere in the output, which holds both standard output and
        // standard error.
        const char* said;
    } cases[] = {
        {"--autoplay --skill pro", "--skill wants one of ace, casual, regular, not 'pro'"},
        {"--skill casual", "--skill and --autoplay-chapter are for the autoplayer"},
        {"--what-if draw-low=0", "draw-low wants a number from 0.1 to 50, not '0'"},
        {"--what-if draw-low", "draw-low wants a number"},
        {"--what-if health=3", "'health' is not a constant of the level formula"},
        {"--what-if time-floor=15 --record s.txt", "cannot be combined with --record or --replay"},
    };
    for (const auto& c : cases) {
        auto run = runGame(std::string("--headless --frames 5 --prefs ") + dir.file("p.db") + " " + c.options);
        // EXPECT rather than ASSERT, so one wrong case does not hide the others.
        EXPECT_EQ(run.exitCode, 2) << c.options;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    }
    // Every case names the same store, so a single check after the loop covers them all.
    EXPECT_FALSE(std::filesystem::exists(dir.file("p.db"))) << "nothing stored by a refused run";
}

// The aim leaves out the far ends of its bells because exp gives exactly 0 there; a libm that
// did not would change the autoplayer's floats, and its play.
TEST(AutoplayerTest, TheBellsFarEndIsExactlyZero) {
    // The smallest positive float is 2^-149, and anything below half of it rounds to 0. That half
    // is about e^-103.97, so -104 gives 0, while -103 still gives a tiny positive value.
    for (float x : {-104.0f, -104.5f, -110.0f, -500.0f, -1e30f}) EXPECT_EQ(std::exp(x), 0.0f) << x;
    EXPECT_GT(std::exp(-103.0f), 0.0f);
}

struct ViewCase {
    const char* why;
    platform::Vector3 point;
    bool seen;
};

TEST(PlayerViewTest, SeesOnlyWhatIsInFrontOfTheCameraOnScreenAndNearerThanTheFog) {
    app::PlayerView::Eye eye;  // at the origin looking along +z, 60 degrees high, 16:9, fog at 140
    // At depth 30 the half height is 30 * tan(30 degrees), about 17.3, and the half width is 16/9
    // of that, about 30.8. So x = 25 is on screen while y = 30 is not.
    const ViewCase cases[] = {
        {"straight ahead", {0, 0, 50}, true},
        {"behind the camera", {0, 0, -20}, false},
        {"past the fog", {0, 0, 150}, false},
        {"just inside the fog", {0, 0, 139}, true},
        {"off the right edge", {60, 0, 30}, false},
        {"to the side, where the screen is wider than high", {25, 0, 30}, true},
        {"above the top edge", {0, 30, 30}, false},
        {"its edge shows at the screen's edge", {30 * 0.57735f * 16 / 9 + 0.5f, 0, 30}, true},
    };
    // The size of 1 passed here decides the last case: its centre lies 0.5 beyond the screen's
    // edge, so it is seen only because its own edge reaches back in.
    for (const auto& c : cases) EXPECT_EQ(app::PlayerView::visible(eye, c.point, 1.0f), c.seen) << c.why;
}

}  // namespace
}  // namespace pearlsea_test
