// Replays seeded input scripts through the game binary and compares each trace, frame by frame,
// with the one recorded when the script was made. Scripts and recordings sit beside this file:
// NAME.txt (its first line "# replay: ARGS" gives the seed and the frames) and NAME.trace.jsonl.
//
// To record again after a change that alters the game on purpose:
//   PEARLSEA_REPLAY_RECORD=1 ctest --test-dir build -R Replay
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/RunTool.h"
#include "replay/TraceReplay.h"

namespace pearlsea_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using replay::Frames;

// Taken from the path the compiler was given, so scripts are read from the source tree and new
// recordings are written back there, not into the build folder.
const fs::path kHere = fs::path(__FILE__).parent_path();

// A file that cannot be opened reads as an empty string, so the test checks that the recording
// exists first.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The arguments on the script's "# replay:" line.
std::string replayArguments(const fs::path& script) {
    std::ifstream in(script);
    std::string line;
    // The marker may stand on any line, but only at its start; the first such line wins. What
    // follows is returned with its leading space, so "# replay: ARGS" gives " ARGS", and the
    // caller can join it straight onto "--headless". A missing script gives an empty string, like
    // one without the marker.
    const std::string marker = "# replay:";
    while (std::getline(in, line))
        if (line.rfind(marker, 0) == 0) return line.substr(marker.size());
    return {};
}

// The parameter is the script's name without its extension; the script and its recording are both
// found from it.
class ReplayTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ReplayTest, TraceMatchesTheRecording) {
    const std::string name = GetParam();
    const fs::path script = kHere / (name + ".txt");
    const fs::path recording = kHere / (name + ".trace.jsonl");
    const std::string arguments = replayArguments(script);
    ASSERT_FALSE(arguments.empty()) << script << " has no '# replay:' line";

    // Preferences, analytics and trace go into a folder made for this run, so no saved state from
    // another replay can change the outcome.
    ScratchFolder dir;
    const RunResult run = runGame("--headless" + arguments + " --prefs " + dir.file("p.db") + " --analytics " +
                                  dir.file("a.db") + " --input " + script.string() + " --trace " + dir.file("t.jsonl"));
    // If the game wrote no trace this gives no frames, and the comparison then reports the frame
    // counts.
    const Frames now = replay::readTrace(dir.file("t.jsonl"));

    // Setting the variable to any value turns recording on. The exit code is checked first so that
    // a failed run does not overwrite a good recording.
    if (std::getenv("PEARLSEA_REPLAY_RECORD")) {
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::ofstream(recording) << replay::compact(now);
        // Marked as skipped, since nothing was compared.
        GTEST_SKIP() << "recorded " << recording;
    }
    ASSERT_TRUE(fs::exists(recording)) << "no recording " << recording;
    // The recording leaves out unchanged fields, while the game's trace has them on every line.
    // Both must be in the full form before they are compared.
    const Frames recorded = replay::expand(readFile(recording));
    const auto difference = replay::firstDifference(recorded, now);
    // The message is built only when the expectation fails, so the optional is dereferenced only
    // when it holds a difference.
    EXPECT_FALSE(difference) << name << ".txt: " << *difference;
    // A script that stops early (a click on a button that is not there) shows here too.
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// A new script needs its name here as well as its two files.
INSTANTIATE_TEST_SUITE_P(Scripts, ReplayTest, ::testing::Values("won", "lost", "swim", "screens"),
                         [](const auto& info) { return std::string(info.param); });

// ---- the comparison itself ---------------------------------------------------------------------

json frame(int number, double x, json log = json::array(), json events = json::array()) {
    // There is no "state" field, which readAnyTrace takes as a sign of the compact form; the test
    // that needs the full form adds one.
    return {{"frame", number}, {"time", number / 60.0}, {"fish", {{"x", x}, {"z", 0}}},
            {"log", log},      {"events", events},      {"panels", {"gameInterface"}}};
}

json event(const char* name) { return {{"name", name}, {"params", json::array()}}; }

// Begins with the text by which the comparison knows that the analytics are ready.
const json kReady = json::array({"Analytic initialized successfull stack => 1"});

TEST(TraceReplayTest, TheRecordedFormRoundTrips) {
    // A single event is wrapped in json::array because braces around one json value can mean a
    // copy of it instead of an array holding it.
    Frames frames{frame(1, 0), frame(2, 0, {"a line"}), frame(3, 1.5, json::array(), json::array({event("GET_PERL")}))};
    // This frame lacks "fish" and "panels", so the compact form has to say that they are gone and
    // expand has to remove them again.
    frames.push_back({{"frame", 4}, {"time", 0.1}, {"log", json::array()}, {"events", json::array()}});
    const std::string recorded = replay::compact(frames);
    EXPECT_EQ(replay::expand(recorded), frames);
    std::istringstream lines(recorded);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(second.find("panels"), std::string::npos) << "an unchanged field is written again: " << second;
}

TEST(TraceReplayTest, NamesTheFirstDifferingFrameAndField) {
    struct Case {
        const char* what;
        Frames now;
        const char* expected;  // empty: no difference
    };
    // The ready line is in the first frame of every run here, so from the second frame on events
    // are compared frame by frame and a difference names its frame.
    const Frames recorded{frame(1, 0, kReady), frame(2, 1, {"x"}, json::array({event("A")})), frame(3, 2)};
    const std::vector<Case> cases{
        {"the same", recorded, ""},
        {"a field",
         {frame(1, 0, kReady), frame(2, 1.25, {"x"}, json::array({event("A")})), frame(3, 3)},
         "frame 2, fish.x: recorded 1.0, now 1.25"},
        {"a log line",
         {frame(1, 0, kReady), frame(2, 1, {"y"}, json::array({event("A")})), frame(3, 2)},
         "frame 2, log[0]: recorded \"x\", now \"y\""},
        {"an event after the analytics started",
         {frame(1, 0, kReady), frame(2, 1, {"x"}, json::array({event("B")})), frame(3, 2)},
         "frame 2, events[0].name: recorded \"A\", now \"B\""},
        {"fewer frames",
         {frame(1, 0, kReady), frame(2, 1, {"x"}, json::array({event("A")}))},
         "recorded 3 frames, now 2"},
    };
    // In the case of the changed field, frame 3 differs as well, but only the earlier difference
    // in frame 2 may be named.
    for (const Case& c : cases) {
        const auto found = replay::firstDifference(recorded, c.now);
        EXPECT_EQ(found.value_or(""), c.expected) << c.what;
    }
}

TEST(TraceReplayTest, EventsQueuedBeforeTheAnalyticsStartMayArriveInALaterFrame) {
    // This run is ready in frame 1 and the late one in frame 3. Events up to frame 3 are therefore
    // pooled, and both pools hold GAME_STARTED and then MENU.
    const Frames early{frame(1, 0, kReady, json::array({event("GAME_STARTED")})),
                       frame(2, 0, json::array(), json::array({event("MENU")})), frame(3, 0)};
    const Frames late{frame(1, 0), frame(2, 0), frame(3, 0, kReady, {event("GAME_STARTED"), event("MENU")})};
    EXPECT_FALSE(replay::firstDifference(early, late));
    // MENU never arrives, so the pools hold two events and one. Pooling forgives a delay but not a
    // loss.
    const Frames lost{frame(1, 0), frame(2, 0), frame(3, 0, kReady, json::array({event("GAME_STARTED")}))};
    EXPECT_TRUE(replay::firstDifference(early, lost));
}

// scripts/tracediff reads what the game writes and what tests/replay holds, and compares them
// as this test does.
TEST(TraceReplayTest, BothFormsOfATraceReadAlikeAndIgnoredFieldsAreLeftOut) {
    Frames frames{frame(1, 0, kReady), frame(2, 0.5, {"a line"}), frame(3, 1)};
    frames[2].erase("fish");  // gone: the compact form writes it as null
    // With "state" on every line, next to "log" and "panels", the full file is recognised as full.
    for (json& f : frames) f["state"] = {{"PERLS", f["frame"]}};
    ScratchFolder dir;
    std::ofstream(dir.file("compact.jsonl")) << replay::compact(frames);
    {
        // The block closes the stream, so everything is written out before the file is read back.
        std::ofstream full(dir.file("full.jsonl"));
        for (const json& f : frames) full << f.dump() << "\n";
    }
    std::string why;
    const auto fromCompact = replay::readAnyTrace(dir.file("compact.jsonl"), why);
    const auto fromFull = replay::readAnyTrace(dir.file("full.jsonl"), why);
    ASSERT_TRUE(fromCompact && fromFull) << why;
    EXPECT_EQ(*fromCompact, frames);
    EXPECT_EQ(*fromFull, frames);

    Frames now = frames;
    now[1]["fish"]["x"] = 0.75;
    now[2]["state"]["PERLS"] = 9;
    // The patterns cover both changes made above, by exact name and by wildcard.
    EXPECT_TRUE(replay::compareTraces(frames, now, {{"fish/x", "state/*"}}).empty());
    // With no patterns and `all` set, the walk goes on after the first difference and returns
    // both.
    const auto every = replay::compareTraces(frames, now, {{}, true});
    ASSERT_EQ(every.size(), 2u);
    EXPECT_EQ(every[0].text, "frame 2, fish.x: recorded 0.5, now 0.75");
    EXPECT_EQ(every[1].path, (std::vector<std::string>{"state", "PERLS"}));

    // The second line breaks off inside its object. The reader has to refuse the whole file and
    // name that line.
    std::ofstream(dir.file("bad.jsonl")) << frames[0].dump() << "\n{\"frame\": 2,\n";
    EXPECT_FALSE(replay::readAnyTrace(dir.file("bad.jsonl"), why));
    EXPECT_NE(why.find("bad.jsonl:2:"), std::string::npos) << why;
}

}  // namespace
}  // namespace pearlsea_test
