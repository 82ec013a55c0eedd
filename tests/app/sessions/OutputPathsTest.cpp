// Output paths (--results, --record, --trace, --screenshot) are checked before the run writes
// anything: one that names a store, a store's journal file, the other store, an input or another
// output is refused with exit code 2, and so is one that cannot be written; the stores are then
// exactly as they were, without the run's --pref values.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/SessionTool.h"

namespace pearlsea_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct RefusedOutput {
    const char* why;
    std::string outputs;  // with {dir} for the run's folder
    const char* message;
};

void PrintTo(const RefusedOutput& c, std::ostream* out) { *out << c.why; }

class RefusedOutputTest : public ::testing::TestWithParam<RefusedOutput> {};

std::string inDir(std::string text, const std::string& dir) {
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir);
    return text;
}

TEST_P(RefusedOutputTest, IsRefusedBeforeAnythingIsWritten) {
    const RefusedOutput& c = GetParam();
    ScratchFolder dir;
    const std::string stores = "--prefs " + dir.file("p.db") + " --analytics " + dir.file("a.db");
    const RunResult first = runGame("--headless --frames 2 " + stores + " --pref LEVEL_CURRENT=3");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    fs::create_directory(dir.file("folder"));
    fs::create_symlink(dir.file("p.db"), dir.file("link.db"));
    std::ofstream(dir.file("script.txt")) << "10 key A down\n";
    const std::string prefsBefore = bytesOf(dir.file("p.db"));
    const std::string analyticsBefore = bytesOf(dir.file("a.db"));

    const std::string folder = fs::path(dir.file("")).parent_path().string();
    const RunResult run =
        runGame("--headless --frames 30 " + stores + " --pref LEVEL_CURRENT=9 " + inDir(c.outputs, folder));
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_THAT(run.output, HasSubstr(inDir(c.message, folder)));
    EXPECT_EQ(bytesOf(dir.file("p.db")), prefsBefore);
    EXPECT_EQ(bytesOf(dir.file("a.db")), analyticsBefore);
    const RunResult print = runGame("--print-prefs " + stores);
    EXPECT_THAT(print.output, HasSubstr("\"LEVEL_CURRENT\":3"));
    EXPECT_EQ(bytesOf(dir.file("script.txt")), "10 key A down\n");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Paths, RefusedOutputTest,
    ::testing::Values(
        RefusedOutput{"ResultsOverTheStore",     "--results {dir}/p.db",                 "--results {dir}/p.db is the preferences store"},
        RefusedOutput{"RecordOverTheStoresWal",  "--record {dir}/p.db-wal",              "is a journal file of the preferences store"},
        RefusedOutput{"TraceOverARollbackJournal", "--trace {dir}/p.db-journal",         "is a journal file of the preferences store"},
        RefusedOutput{"TraceOverTheAnalytics",   "--trace {dir}/a.db",                   "is the analytics store"},
        RefusedOutput{"ResultsThroughALink",     "--results {dir}/link.db",              "is the preferences store"},
        RefusedOutput{"ResultsByAnotherName",    "--results {dir}/folder/../p.db",       "is the preferences store"},
        RefusedOutput{"TraceOverTheInputScript", "--input {dir}/script.txt --trace {dir}/script.txt", "is the --input script"},
        RefusedOutput{"TwoOutputsOneFile",       "--trace {dir}/out.txt --results {dir}/out.txt", "--results and --trace both name"},
        RefusedOutput{"RecordInAMissingFolder",  "--record /nonexistent/dir/s.txt",      "which is not a folder"},
        RefusedOutput{"TraceIsAFolder",          "--trace {dir}/folder",                 "is a folder"}),
    [](const auto& info) { return std::string(info.param.why); });
// clang-format on

// An output the disk cannot take (/dev/full answers every write with "no space") is said in one
// line and the run exits with code 1, not 0 with an empty or cut file.
TEST(FullDiskOutput, IsSaidAndTheRunFails) {
    ScratchFolder dir;
    std::ofstream(dir.file("win.txt")) << "10 click PlayButton\n20 click ChaptersRect 0\n30 click LevelsRect 0\n"
                                          "200 key N down\n202 key N up\n";
    const std::string run = "--headless --frames 240 --prefs " + dir.file("p.db") + " --analytics " + dir.file("a.db") +
                            " --input " + dir.file("win.txt") + " ";
    for (const auto& [option, what] : {std::pair<const char*, const char*>{"--trace", "the trace file"},
                                       {"--results", "the results file"},
                                       {"--record", "the session file"}}) {
        SCOPED_TRACE(option);
        const RunResult result = runGame(run + option + " /dev/full");
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_THAT(result.output, HasSubstr(std::string("pearlsea: ") + what +
                                             " is not complete: cannot write "
                                             "/dev/full: No space left on device"));
    }
}

// Past the file size limit (ulimit -f) a write fails instead of the process being ended: the
// trace is said to be incomplete and the run exits with code 1.
TEST(FullDiskOutput, AFileSizeLimitIsAWriteErrorNotTheEnd) {
    ScratchFolder dir;
    const RunResult result =
        runShell("ulimit -f 64; exec " + std::string(PEARLSEA_BINARY) + " --headless --frames 2000 --prefs " +
                 dir.file("p.db") + " --analytics " + dir.file("a.db") + " --trace " + dir.file("t.jsonl"));
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_THAT(result.output,
                HasSubstr("the trace file is not complete: cannot write " + dir.file("t.jsonl") + ": File too large"));
}

}  // namespace
}  // namespace pearlsea_test
