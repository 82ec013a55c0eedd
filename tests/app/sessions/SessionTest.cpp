// Recorded sessions: a run recorded in the window or headless plays again headless to the same
// trace frame by frame; the session file reads back what was written; bad files and options are
// refused with a message.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "app/SessionTool.h"
#include "app/running/CommandLine.h"
#include "app/sessions/SessionFile.h"
#include "app/sessions/SessionRecorder.h"
#include "platform/engine/Engine.h"

namespace pearlsea_test {
namespace {

// Each test gets its own scratch folder for stores, traces and sessions. The usual path is to
// record a run with a trace, replay the session with a second trace, and compare the two.
class SessionTest : public ::testing::Test {
protected:
    // Returns the full path, ready for a command line. The stream is a temporary, so the file is
    // closed before the path is handed back.
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir.file(name)) << text;
        return dir.file(name);
    }
    // Passes no seed, stores or preferences: the session has to bring the whole set-up itself.
    RunResult replay(const std::string& session, const std::string& trace) {
        return runGame("--headless --replay " + session + " --trace " + trace);
    }
    ScratchFolder dir;
};

TEST_F(SessionTest, AScriptedWindowRunReplaysHeadlessToTheSameTrace) {
    // Keys, a touch that moves between the thirds, taps on and off the buttons, the pause key and
    // the menu, in a window of its own size.
    const std::string script = write("input.txt",
                                     "10 click PlayButton\n20 click ChaptersRect 0\n30 click LevelsRect 0\n"
                                     "100 key D down\n160 key D up\n200 touch 100 400 down\n230 touch 700 400 down\n"
                                     "260 touch 700 400 up\n280 key S down\n300 key S up\n310 tap 400 240\n"
                                     "330 key Escape down\n332 key Escape up\n360 click QuitButton\n");
    // This goes through the shell because the two SDL variables are set for this one command. No
    // frame count is given, so the run lasts until the script's click on QuitButton.
    auto recorded =
        runShell("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(PEARLSEA_BINARY) +
                 " --size 800x480 --prefs " + dir.file("p.db") + " --analytics " + dir.file("a.db") + " --input " +
                 script + " --trace " + dir.file("window.jsonl") + " --record " + dir.file("window.session"));
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    const std::string session = readText(dir.file("window.session"));
    EXPECT_NE(session.find("runner window"), std::string::npos);
    // The window size is recorded as input of frame 1. The touches and taps are in pixels, so a
    // replay at another size could hit other things.
    EXPECT_NE(session.find("1 size 800 480"), std::string::npos);
    EXPECT_NE(session.find("end 360"), std::string::npos) << "the run ended with the Quit on frame 360";

    auto replayed = replay(dir.file("window.session"), dir.file("replay.jsonl"));
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    const auto window = gameTrace(dir.file("window.jsonl"));
    // The length is checked first, so two empty traces cannot pass as equal.
    ASSERT_EQ(window.size(), 360u);
    // A result of -1 means that no frame differs.
    EXPECT_EQ(firstDifference(window, gameTrace(dir.file("replay.jsonl"))), -1);
}

TEST_F(SessionTest, AnAutoplayedHeadlessRunWithPreferencesReplaysToTheSameTrace) {
    // The autoplayer's play comes back from its recorded input alone: it moved nothing itself and
    // drew nothing from the game's random generator.
    auto recorded =
        runGame("--headless --seed 11 --frames 4000 --prefs " + dir.file("p.db") + " --analytics " + dir.file("a.db") +
                " --pref CHAPTER_CURRENT=2 --pref LEVEL_CURRENT=3 --pref "
                "AvailChapters=1 --pref 'AvailLevel={\"levels\":[1,0,5,0,0]}' --pref "
                "\"NoAdsDateTime=12/24/2026 10:00:00 PM\" --autoplay --trace " +
                dir.file("t.jsonl") + " --record " + dir.file("s.session"));
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    // The key and the value are stored together as a JSON array, so the spaces in the date do not
    // split the line.
    EXPECT_NE(readText(dir.file("s.session")).find("store text [\"NoAdsDateTime\",\"12/24/2026 10:00:00 PM\"]"),
              std::string::npos);
    auto replayed = replay(dir.file("s.session"), dir.file("r.jsonl"));
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    const auto original = gameTrace(dir.file("t.jsonl"));
    ASSERT_EQ(original.size(), 4000u);
    EXPECT_EQ(firstDifference(original, gameTrace(dir.file("r.jsonl"))), -1);
    EXPECT_EQ(original.back()["state"]["CHAPTER_CURRENT"], 2) << "the replay's store had the recorded prefs";
}

// Writes the header with headerText() and the frame lines by hand, then parses the two as one
// file. The values differ from one another so that a swapped field would show.
TEST_F(SessionTest, TheFileReadsBackTheSetUpAndEveryFrameLine) {
    app::SessionSetup setup;
    setup.window = true;
    setup.seed = 77;
    setup.date = "2026-12-24T20:00:00.000001";
    setup.adsFill = 0.25;
    setup.adsOff = true;
    // One entry for each type a store value can have here: int, float and text. The text holds
    // quotes and a space, which the file must carry unchanged.
    setup.store = {{"LEVEL_CURRENT", 4}, {"Volume", 0.3f}, {"AvailLevel", std::string("{\"levels\": [1, 0]}")}};
    const std::string text = app::SessionFile::headerText(setup) + "1 dt " + app::SessionFile::exact(1.0f / 60.0f) +
                             "\n5 key A down\n7 adclose\n9 background on\n9 background off\n12 dt 0.1\nend 14\n";
    auto parsed = app::SessionFile::parse(text, "s");
    ASSERT_TRUE(std::holds_alternative<app::SessionFile>(parsed)) << std::get<std::string>(parsed);
    const auto& session = std::get<app::SessionFile>(parsed);
    EXPECT_TRUE(session.setup().window);
    EXPECT_EQ(session.setup().seed, 77u);
    EXPECT_EQ(session.setup().date, setup.date);
    EXPECT_DOUBLE_EQ(session.setup().adsFill, 0.25);
    EXPECT_TRUE(session.setup().adsOff);
    ASSERT_EQ(session.setup().store.size(), 3u);
    EXPECT_EQ(std::get<int>(session.setup().store[0].value), 4);
    EXPECT_EQ(std::get<float>(session.setup().store[1].value), 0.3f);
    EXPECT_EQ(std::get<std::string>(session.setup().store[2].value), "{\"levels\": [1, 0]}");
    // Of the seven lines after the header, the two dt lines, adclose and the two background lines
    // are events. The key line is input, and the end line only gives the length.
    ASSERT_EQ(session.events().size(), 5u);
    // Compared with exact equality on purpose: 1/60 has no exact binary form, and a frame time off
    // by one bit could make a replay drift.
    EXPECT_EQ(session.events()[0].seconds, 1.0f / 60.0f) << "frame times read back to the bit";
    // Index 1 is the adclose of frame 7, because the key line of frame 5 is not among the events.
    EXPECT_EQ(session.events()[1].kind, app::SessionFile::Event::Kind::AdClosed);
    // The count comes from the end line and not from the last event, which is on frame 12.
    EXPECT_EQ(session.frames(), 14);
}

// A recording cut inside a line (the disk filled, the run was killed) replays up to its last
// whole line, to the same trace as far as it goes, and says where it stopped.
TEST_F(SessionTest, ARecordingCutInsideALineReplaysUpToItsLastWholeLine) {
    auto recorded =
        runGame("--headless --seed 5 --frames 900 --prefs " + dir.file("p.db") + " --analytics " + dir.file("a.db") +
                " --autoplay --trace " + dir.file("t.jsonl") + " --record " + dir.file("s.session"));
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    const std::string whole = readText(dir.file("s.session"));
    // Without the "end" line, and cut in the middle of the last frame line before it.
    const std::size_t endLine = whole.rfind("\nend ");
    ASSERT_NE(endLine, std::string::npos);
    // Steps back from the line break before "end" to the one before that. With "...\n7 key A
    // up\nend 900", endLine is the break after "up" and lastStart points at the 7.
    const std::size_t lastStart = whole.rfind('\n', endLine - 1) + 1;
    const std::string kept = whole.substr(0, lastStart);
    // Half of the last frame line is added without a line break, so the file ends as an
    // interrupted write would leave it.
    const std::string cut = kept + whole.substr(lastStart, (endLine - lastStart) / 2);
    const int lines = static_cast<int>(std::count(kept.begin(), kept.end(), '\n'));
    int lastFrame = 0;
    // Visits the start of each whole line. Header lines start with a letter and are passed over;
    // on a frame line stoi stops at the first space, so "12 dt 0.1" gives 12. The text ends with a
    // line break, so the last step lands on kept.size() and ends the loop.
    for (std::size_t at = 0; at < kept.size(); at = kept.find('\n', at) + 1)
        if (std::isdigit(static_cast<unsigned char>(kept[at]))) lastFrame = std::stoi(kept.substr(at));
    write("cut.session", cut);

    auto replayed = replay(dir.file("cut.session"), dir.file("r.jsonl"));
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_NE(replayed.output.find("cut.session:" + std::to_string(lines + 1) +
                                   ": the recording was cut inside this line; replaying the " +
                                   std::to_string(lastFrame) + " frames before it"),
              std::string::npos)
        << replayed.output;
    const auto original = gameTrace(dir.file("t.jsonl"));
    const auto again = gameTrace(dir.file("r.jsonl"));
    // With the end line gone, the last whole frame line sets the length of the replay.
    ASSERT_EQ(again.size(), static_cast<std::size_t>(lastFrame));
    // Only the first lastFrame frames of the full run are compared, as the replay stops there.
    EXPECT_EQ(firstDifference(std::vector<nlohmann::json>(original.begin(), original.begin() + lastFrame), again), -1);
}

// Another program's write into a store.
bool execute(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // The SQL runs only if the database opened. Either failure gives false, so the caller's ASSERT
    // stops before it tests a store without the odd row.
    const bool done = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Called after a failed open too, since SQLite may hand out a handle that still has to be
    // closed; closing a null handle does nothing.
    sqlite3_close(db);
    return done;
}

// A store value a session cannot carry exactly refuses the recording, naming the key, before
// anything is written; what it can carry comes back exactly, and the parser takes only that.
TEST_F(SessionTest, ARecordingCarriesEveryStoredValueExactlyOrRefuses) {
    // One store value that must block a recording. The reason also names the case's store file, so
    // each case starts from a fresh one.
    struct Odd {
        const char* why;
        const char* insert;  // SQL giving the store one odd row
    };
    // 4294967297 is 2^32 + 1 and would turn into 1 if cut to 32 bits. 1e39 is above the largest
    // float, about 3.4e38. SQLite keeps a NaN as NULL, so the row is written that way. The bytes
    // FF and FE cannot occur in UTF-8.
    const Odd odd[] = {
        {"an integer beyond 32 bits", "INSERT INTO prefs VALUES ('big', 'int', 4294967297)"},
        {"a float out of range", "INSERT INTO prefs VALUES ('huge', 'float', 1e39)"},
        {"a NaN", "INSERT INTO prefs VALUES ('nan', 'float', NULL)"},
        {"text that is not UTF-8", "INSERT INTO prefs VALUES ('bytes', 'text', CAST(X'FFFE41' AS TEXT))"},
    };
    for (const Odd& c : odd) {
        SCOPED_TRACE(c.why);
        const std::string prefs = dir.file(std::string(c.why) + ".db");
        // A short run first makes the game create the prefs table, so the INSERT has somewhere to
        // go. The path is quoted because the reason in the file name has spaces.
        ASSERT_EQ(runGame("--headless --frames 1 --prefs '" + prefs + "' --analytics " + dir.file("a.db")).exitCode, 0);
        ASSERT_TRUE(execute(prefs, c.insert));
        const std::string record = dir.file("odd.session");
        const RunResult run = runGame("--headless --frames 5 --prefs '" + prefs + "' --analytics " + dir.file("a.db") +
                                      " --record " + record);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find("cannot record the session: the store's \""), std::string::npos) << run.output;
        // Nothing may be left at the path, not even an empty file that could be taken for a
        // session.
        EXPECT_FALSE(std::filesystem::exists(record));
    }

    ASSERT_EQ(
        runGame("--headless --frames 1 --prefs " + dir.file("p.db") + " --analytics " + dir.file("a.db")).exitCode, 0);
    // SQLite works out the third in double precision, so the game has to narrow it to a float
    // before it is recorded. The other two rows are the lowest 32-bit integer and text outside
    // ASCII.
    ASSERT_TRUE(execute(dir.file("p.db"),
                        "INSERT OR REPLACE INTO prefs VALUES ('third', 'float', CAST(1.0 AS REAL) / 3),"
                        " ('min', 'int', -2147483648), ('sea', 'text', 'm\u00e9r \u6d77')"));
    const RunResult recorded = runGame("--headless --frames 5 --prefs " + dir.file("p.db") + " --analytics " +
                                       dir.file("a.db") + " --record " + dir.file("s.session"));
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    auto parsed = app::SessionFile::load(dir.file("s.session"));
    ASSERT_TRUE(std::holds_alternative<app::SessionFile>(parsed)) << std::get<std::string>(parsed);
    for (const auto& entry : std::get<app::SessionFile>(parsed).setup().store) {
        if (entry.key == "third") {
            // Compared without a tolerance: the session must give back the same float that the
            // store's double narrows to.
            EXPECT_EQ(std::get<float>(entry.value), static_cast<float>(1.0 / 3));
        }
        if (entry.key == "min") {
            // Written as a subtraction because 2147483648 by itself does not fit an int, so its
            // negation would not be an int constant.
            EXPECT_EQ(std::get<int>(entry.value), -2147483647 - 1);
        }
        if (entry.key == "sea") {
            EXPECT_EQ(std::get<std::string>(entry.value), "m\u00e9r \u6d77");
        }
    }

    // Each number parses as JSON but is not exactly a value of its type: 1e39 is out of range, 0.1
    // read as a double lies between two floats, 4294967297 needs more than 32 bits, and 1.5 is no
    // integer.
    for (const char* line : {"store float [\"k\",1e39]", "store float [\"k\",0.1]", "store int [\"k\",4294967297]",
                             "store int [\"k\",1.5]"}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(std::holds_alternative<std::string>(
            app::SessionFile::parse(std::string("session 1\n") + line + "\n", "s")));
    }
    // The counterpart to the refused 0.1: these are the digits of the float nearest to 0.1, so
    // narrowing loses nothing and the line is taken.
    auto exact = app::SessionFile::parse("session 1\nstore float [\"k\",0.10000000149011612]\n", "s");
    ASSERT_TRUE(std::holds_alternative<app::SessionFile>(exact));
    EXPECT_EQ(std::get<float>(std::get<app::SessionFile>(exact).setup().store.at(0).value), 0.1f);
}

TEST_F(SessionTest, BadSessionFilesAreRefusedWithTheLine) {
    struct Bad {
        const char* why;
        const char* text;
        const char* says;
    };
    const Bad cases[] = {
        {"not a session", "10 key A down\n", "not a session file"},
        {"unknown header", "session 1\ncolour blue\n", "s:2"},
        {"bad frame time", "session 1\n3 dt fast\n", "s:2"},
        {"bad input line", "session 1\nseed 3\n4 key Q down\n", "s:3"},
        {"store without JSON", "session 1\nstore int LEVEL 3\n", "s:2"},
        {"newer version", "session 2\n", "version 1"},
    };
    for (const auto& c : cases) {
        auto parsed = app::SessionFile::parse(c.text, "s");
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.why;
        EXPECT_NE(std::get<std::string>(parsed).find(c.says), std::string::npos)
            << c.why << ": " << std::get<std::string>(parsed);
    }
    // A session that does not exist is refused by the program itself with the code for bad input,
    // 2.
    auto missing = replay(dir.file("none.session"), dir.file("t.jsonl"));
    EXPECT_EQ(missing.exitCode, 2) << missing.output;
}

// Records six frames of input, loads the session and applies it to a second input, comparing that
// with the same frames set directly. No game runs, so a difference can only come from recording,
// parsing or applying.
TEST_F(SessionTest, TheRecorderRebuildsTouchesKeysAndPointersAsTheGameSawThem) {
    // Frame by frame input as a window gives it, written and played back into a fresh input.
    struct Frame {
        std::vector<platform::Touch> touches;
        std::vector<platform::Key> held;
        std::vector<platform::Key> tapped;  // pressed and let go within the frame
        std::vector<platform::PointerEvent> pointers;
    };
    // The frames go through the changes a recorder has to notice: a moved touch, a second finger,
    // one lifted while the other stays, an id used again, a changed order, and everything let go
    // at the end.
    const std::vector<Frame> frames = {
        {{{0, 10, 20}}, {platform::Key::A}, {}, {{10, 20, true}}},
        {{{0, 15, 20}, {1, 300, 40}}, {platform::Key::A, platform::Key::S}, {}, {}},
        {{{1, 300, 40}}, {}, {platform::Key::N}, {{15, 20, false}}},
        {{{1, 300, 40}, {0, 5, 5}}, {platform::Key::D}, {}, {}},
        {{{0, 5, 5}, {1, 300, 40}}, {platform::Key::D}, {}, {}},  // lifted and put down again: order changes
        {{}, {}, {}, {{1, 2, false}}},
    };
    // Builds the state of a frame from nothing: what was held before is released, and only what
    // the frame lists is put down again. The recorder therefore has to work out what changed by
    // comparing frames, as it gets no moves or lifts.
    auto setFrame = [](platform::Input& input, const Frame& frame) {
        input.beginFrame();
        input.releaseAll();
        for (const auto& touch : frame.touches) input.touchDown(touch.id, touch.x, touch.y);
        for (auto key : frame.held) input.setKey(key, true);
        // The press and the release both happen before the recorder sees the frame, so the key is
        // no longer held by then and the tap must still be recorded.
        for (auto key : frame.tapped) {
            input.setKey(key, true);
            input.setKey(key, false);
        }
        for (const auto& p : frame.pointers) input.pointer(p.x, p.y, p.down);
    };
    app::SessionRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(dir.file("input.session"), error)) << error;
    recorder.begin(app::SessionSetup{});
    platform::Input original;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        setFrame(original, frames[i]);
        // Frames in a session count from 1, while the index starts at 0.
        recorder.input(static_cast<int>(i) + 1, original);
    }
    // Ends the session with its length before the file is read back below.
    recorder.finish(static_cast<int>(frames.size()));
    auto parsed = app::SessionFile::load(dir.file("input.session"));
    ASSERT_TRUE(std::holds_alternative<app::SessionFile>(parsed)) << std::get<std::string>(parsed);
    auto& session = std::get<app::SessionFile>(parsed);

    // applyBefore() works on an engine, so the replay goes into the engine's own input. The
    // expected state lives in a separate input and never touches the engine.
    platform::Engine engine;
    platform::Input& replayed = engine.input();
    platform::Input expected;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // The engine's frame() is not run here, so the test starts each input frame itself, before
        // the recorded input is applied.
        replayed.beginFrame();
        ASSERT_EQ(session.input().applyBefore(static_cast<int>(i) + 1, engine, error), 0) << error;
        setFrame(expected, frames[i]);
        // An ASSERT, because the loop below indexes both lists by the expected size.
        ASSERT_EQ(replayed.touches().size(), expected.touches().size()) << "frame " << i + 1;
        for (std::size_t t = 0; t < expected.touches().size(); ++t) {
            // Touches are compared by position, so their order must match as well. Frames 4 and 5
            // hold the same two touches in opposite order to check this.
            EXPECT_EQ(replayed.touches()[t].id, expected.touches()[t].id) << "frame " << i + 1;
            EXPECT_EQ(replayed.touches()[t].x, expected.touches()[t].x) << "frame " << i + 1;
        }
        // Goes through the key values from 0 up to Key::Down. A key added after Down would not be
        // compared until this bound is moved.
        for (int k = 0; k <= static_cast<int>(platform::Key::Down); ++k) {
            const auto key = static_cast<platform::Key>(k);
            EXPECT_EQ(replayed.key(key), expected.key(key)) << "frame " << i + 1 << " key " << k;
            EXPECT_EQ(replayed.keyDown(key), expected.keyDown(key)) << "frame " << i + 1 << " key " << k;
        }
        ASSERT_EQ(replayed.pointerEvents().size(), expected.pointerEvents().size()) << "frame " << i + 1;
    }
}

TEST(SessionOptionsTest, AReplayBringsItsOwnSetUpAndTheControlsHaveOneOwner) {
    // The first five mix --replay with an option that would change its set-up, drive its controls
    // or record it again. The sixth gives the controls two owners, the script and the autoplayer.
    // The last two are a negative count and a missing value.
    const std::vector<std::vector<std::string>> bad = {
        {"--replay", "s", "--seed", "3"},   {"--replay", "s", "--pref", "A=1"},
        {"--replay", "s", "--input", "i"},  {"--replay", "s", "--autoplay"},
        {"--replay", "s", "--record", "r"}, {"--autoplay", "--input", "i"},
        {"--autoplay-levels", "-1"},        {"--record"},
    };
    for (const auto& args : bad)
        EXPECT_TRUE(std::holds_alternative<app::ParseError>(app::parseCommandLine(args))) << args[0] << " " << args[1];
    // Recording and writing results are allowed together with the autoplayer, as neither drives
    // the controls.
    auto good = app::parseCommandLine(
        {"--autoplay", "--autoplay-levels", "3", "--autoplay-sweep", "--record", "r", "--results", "x"});
    ASSERT_TRUE(std::holds_alternative<app::Options>(good));
    const auto& options = std::get<app::Options>(good);
    EXPECT_TRUE(options.autoplay && options.autoplaySweep);
    EXPECT_EQ(options.autoplayLevels, 3);
    EXPECT_EQ(options.recordPath, "r");
}

}  // namespace
}  // namespace pearlsea_test
