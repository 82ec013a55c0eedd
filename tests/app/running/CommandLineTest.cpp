// The newcomer's path through the command line: --help is the README's usage, a bad line is one
// clear message, --fps and --frames do what the usage says, and a --pref that asks for a chapter
// or level the store has not opened is said.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/RunTool.h"
#include "app/running/CommandLine.h"
#include "app/running/LockedChoice.h"
#include "platform/core/MemoryPreferences.h"

namespace pearlsea_test {
namespace {

// Found from this source's own path, three folders up from tests/app/running, so the test depends
// on its depth in the tree.
const std::filesystem::path kReadme = std::filesystem::path(__FILE__).parent_path() / "../../../README.md";

// The README's code block that starts with "usage:", unindented.
std::string readmeUsage() {
    // A README that cannot be opened gives an empty block, as does one without a usage line; the
    // help test checks that the file exists first to tell the two apart.
    std::ifstream in(kReadme);
    std::string line, block;
    bool inside = false;
    while (std::getline(in, line)) {
        // rfind with position 0 can match only at the start of the line, so a mention of the usage
        // inside a sentence does not open the block.
        if (!inside && line.rfind("    usage: pearlsea", 0) == 0) inside = true;
        if (!inside) continue;
        // Only a line with text and less than four spaces of indent ends the block; an empty line
        // may be part of the usage and is kept.
        if (!line.empty() && line.rfind("    ", 0) != 0) break;  // the text after the block
        // Cutting four characters cannot run past the end, because a non-empty line that gets here
        // begins with four spaces.
        block += (line.empty() ? "" : line.substr(4)) + "\n";
    }
    while (block.size() > 1 && block.ends_with("\n\n")) block.pop_back();
    // Empty lines between the block and the text after it were collected too; the loop above drops
    // them until a single newline is left, so "x\n\n\n" becomes "x\n".
    return block;
}

TEST(CommandLineTest, HelpPrintsTheUsageTheReadmeShowsAndExitsZero) {
    ASSERT_TRUE(std::filesystem::exists(kReadme)) << kReadme;
    EXPECT_EQ(readmeUsage(), app::usage())
        << "README.md's usage block is not what --help prints: paste the output of build/pearlsea --help there, "
           "indented by four spaces";
    // The last case shows that help wins over a run asked for on the same line.
    for (const char* asked : {"--help", "-h", "--headless --help"}) {
        const RunResult run = runGame(asked);
        EXPECT_EQ(run.exitCode, 0) << asked;
        // Equality, not a search: with --help nothing but the usage may be printed.
        EXPECT_EQ(run.output, app::usage()) << asked;
    }
}

TEST(CommandLineTest, ABadCommandLineNamesTheArgumentAndExitsTwo) {
    const RunResult run = runGame("--headless --frames nope");
    // Exit code 2 stands for a refused command line, apart from the 0 of a run that went well.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("--frames wants a whole number from 1 to 100000000, not 'nope'"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("--help"), std::string::npos) << run.output;
}

// Each bad value is named with the range it wants, in the numbers a user would type.
TEST(CommandLineTest, ABadValueIsRefusedWithTheRangeItWants) {
    // The rows sit on the edges: --dt excludes 0, and 2147483648 is one above the largest 32-bit
    // signed value. NaN compares false with every number, so a check that only refuses values
    // below or above the range would let it through.
    const struct {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{"--dt", "0"}, "--dt wants a number above 0 up to 1, not '0'"},
        {{"--dt", "nan"}, "--dt wants a number above 0 up to 1, not 'nan'"},
        {{"--ads-fill", "1.5"}, "--ads-fill wants a number from 0 to 1, not '1.5'"},
        {{"--ads-delay", "-1"}, "--ads-delay wants a number from 0 to 3600, not '-1'"},
        {{"--ads-show", "x"}, "--ads-show wants a number from 0 to 3600, not 'x'"},
        {{"--seed", "2147483648"}, "--seed wants a whole number from 0 to 2147483647, not '2147483648'"},
        {{"--size", "1280"}, "--size wants WIDTHxHEIGHT between 160x120 and 7680x4320, not '1280'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--autoplay-levels", "3"}, "--autoplay-levels and --autoplay-sweep are for the autoplayer"},
        {{"--autoplay-sweep"}, "--autoplay-levels and --autoplay-sweep are for the autoplayer"},
    };
    for (const auto& c : cases) {
        // The parser is called in this process with arguments already split, so no game starts and
        // no shell touches the values.
        const auto parsed = app::parseCommandLine(c.args);
        // Asserted because std::get below throws when the line was accepted.
        ASSERT_TRUE(std::holds_alternative<app::ParseError>(parsed)) << c.args[0];
        EXPECT_NE(std::get<app::ParseError>(parsed).message.find(c.said), std::string::npos)
            << std::get<app::ParseError>(parsed).message;
    }
    // The same two options pass once --autoplay is there, and a --dt of exactly 1 belongs to its
    // range.
    EXPECT_TRUE(std::holds_alternative<app::Options>(
        app::parseCommandLine({"--autoplay", "--autoplay-levels", "3", "--autoplay-sweep", "--dt", "1"})));
}

// A refused command line stops before the store takes anything: its --pref values are not written.
TEST(CommandLineTest, ARefusedCommandLineLeavesTheStoreAsItWas) {
    ScratchFolder dir;
    // Both databases lie in the scratch folder, and the runs that follow share them so that a
    // stray write would be seen.
    const std::string store = " --prefs " + dir.file("p.db") + " --analytics " + dir.file("a.db");
    ASSERT_EQ(runGame("--headless --frames 1" + store + " --pref MUSIC=0").exitCode, 0);
    const std::string before = runGame("--print-prefs" + store).output;
    // The last one names the preferences database as the trace file, which must be refused before
    // the trace could overwrite it.
    const std::string refused[] = {"--frames 0", "--bogus", "--autoplay-sweep", "--trace " + dir.file("p.db")};
    for (const std::string& bad : refused) {
        // MUSIC=1 would change a stored value and Extra=2 would add a key, so either kind of write
        // shows in the printout. Both come before the bad argument, so they have been read by the
        // time it is met.
        const std::string line = "--headless --pref MUSIC=1 --pref Extra=2" + store + " " + bad;
        EXPECT_EQ(runGame(line).exitCode, 2) << line;
        EXPECT_EQ(runGame("--print-prefs" + store).output, before) << line;
    }
}

TEST(CommandLineTest, FramesAreOptionalAndOnlyCountWhenGiven) {
    // No arguments at all is a valid line; std::get would throw if it were refused.
    const auto window = std::get<app::Options>(app::parseCommandLine({}));
    EXPECT_FALSE(window.framesGiven) << "a plain window run would close after the default frames";
    const auto given = std::get<app::Options>(app::parseCommandLine({"--frames", "7"}));
    // The flag is needed because the number alone cannot tell a default from a count the user
    // typed.
    EXPECT_TRUE(given.framesGiven);
    EXPECT_EQ(given.frames, 7);
}

// The trace holds one line per frame, so this is the number of frames played. A file that was
// never written counts as 0.
int traceLines(const std::string& path) {
    std::ifstream in(path);
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
}

struct FramesRun {
    const char* how;
    const char* mode;
};

// --frames closes a window run after that many frames, as it ends a headless one, and --fps
// prints its figures in both.
TEST(CommandLineTest, FramesEndTheRunAndFpsPrintsItsFiguresInTheWindowAndHeadless) {
    // The game runs as a child process and inherits these, so a window run needs no display or
    // sound device. They stay set for later tests in this process.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const FramesRun c : {FramesRun{"window", "--size 320x240"}, FramesRun{"headless", "--headless"}}) {
        // A new folder for each mode, so the headless run starts without the window run's store
        // and its trace is its own.
        ScratchFolder dir;
        const RunResult run = runGame(std::string(c.mode) + " --frames 12 --fps --prefs " + dir.file("p.db") +
                                      " --analytics " + dir.file("a.db") + " --trace " + dir.file("t.jsonl"));
        EXPECT_EQ(run.exitCode, 0) << c.how << "\n" << run.output;
        EXPECT_EQ(traceLines(dir.file("t.jsonl")), 12) << c.how;
        // The figures cover 11 frames, one fewer than the 12 lines in the trace.
        EXPECT_NE(run.output.find("pearlsea: 11 frames, frame time median "), std::string::npos) << c.how << "\n"
                                                                                                 << run.output;
        EXPECT_NE(run.output.find(", CPU time median "), std::string::npos) << c.how;
    }
}

struct Locked {
    const char* why;
    std::vector<std::pair<std::string, std::string>> prefs;  // applied to a fresh store, in order
    const char* said;                                        // empty: nothing to say
};

TEST(CommandLineTest, APrefForAChapterOrLevelNotOpenIsSaidWithThePrefThatOpensIt) {
    // AvailChapters is one less than the highest open chapter: 0 opens chapter 1, 1 opens chapter
    // 2. In the first case chapter and level are both closed and only the chapter is said. The
    // case with both open uses the very values that the two messages before it advise, and must be
    // silent, so following the advice is shown to work.
    const Locked cases[] = {
        {"chapter 2 on a fresh store",
         {{"CHAPTER_CURRENT", "2"}, {"LEVEL_CURRENT", "5"}},
         "--pref CHAPTER_CURRENT=2: chapter 2 is not open in this store (AvailChapters 0 opens chapter 1 only), so "
         "the game starts in an open chapter; add --pref AvailChapters=1 to open it"},
        {"chapter open, level not",
         {{"AvailChapters", "1"}, {"CHAPTER_CURRENT", "2"}, {"LEVEL_CURRENT", "5"}},
         "--pref LEVEL_CURRENT=5: level 5 of chapter 2 is not open in this store (levels count from 0; AvailLevel "
         "opens 0 to 0 of it), so the game starts on an open level; add --pref "
         "AvailLevel={\"levels\":[1,0,5,0,0]} to open it"},
        {"both open",
         {{"AvailChapters", "1"},
          {"AvailLevel", "{\"levels\":[1,0,5,0,0]}"},
          {"CHAPTER_CURRENT", "2"},
          {"LEVEL_CURRENT", "5"}},
         ""},
        {"the first level of chapter 1 is always open", {{"CHAPTER_CURRENT", "1"}, {"LEVEL_CURRENT", "0"}}, ""},
        {"chapters count from 1",
         {{"CHAPTER_CURRENT", "0"}},
         "--pref CHAPTER_CURRENT=0 is not one of the game's chapters, which count from 1 to 5; the game starts in "
         "an open one"},
        {"no chapter or level asked for", {{"AvailChapters", "0"}, {"MUSIC", "1"}}, ""},
        {"an unreadable level list is the game's to report",
         {{"AvailLevel", "not json"}, {"CHAPTER_CURRENT", "1"}, {"LEVEL_CURRENT", "3"}},
         ""},
    };
    for (const Locked& c : cases) {
        // A new store for each case, so nothing opened by one case helps the next.
        platform::MemoryPreferences store;
        for (const auto& [key, value] : c.prefs) {
            // The level list is JSON text, on which stoi would throw; the other keys are whole
            // numbers.
            if (key == "AvailLevel")
                store.setString(key, value);
            else
                store.setInt(key, std::stoi(value));
        }
        // The prefs are stored before the question is asked, since the same line may open the
        // chapter it chooses. No message becomes an empty string to match the table.
        EXPECT_EQ(app::lockedChoice(c.prefs, store).value_or(""), c.said) << c.why;
    }
}

TEST(CommandLineTest, ALockedChapterIsSaidOnceAndTheStoredChoiceIsKept) {
    ScratchFolder dir;
    // Two frames, so a message repeated on each frame would show up twice.
    const RunResult run = runGame("--headless --frames 2 --prefs " + dir.file("p.db") + " --analytics " +
                                  dir.file("a.db") + " --pref CHAPTER_CURRENT=3");
    // A closed chapter is a notice and not a refusal: the game still runs and exits 0.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string line = "chapter 3 is not open in this store";
    const auto first = run.output.find(line);
    // This has to stop the test: npos + 1 wraps to 0, and the second search would start over from
    // the beginning.
    ASSERT_NE(first, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(line, first + 1), std::string::npos) << "said more than once\n" << run.output;
    const auto stored = nlohmann::json::parse(runGame("--print-prefs --prefs " + dir.file("p.db")).output);
    // The game starts in an open chapter, yet the 3 that was asked for is still what the store
    // holds afterwards.
    EXPECT_EQ(stored["CHAPTER_CURRENT"], 3);
}

}  // namespace
}  // namespace pearlsea_test
