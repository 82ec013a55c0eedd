// The temporary folders of a replay and of a store listing: a TMPDIR that is not a folder is said
// and /tmp used (nothing lands in the current folder), and a replay ended by INT, TERM or HUP
// leaves no folder behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/SessionTool.h"

namespace pearlsea_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Counts the entries directly inside the folder whose names begin with the given text, plain files
// as well as folders. A folder that cannot be opened sets the error code instead of throwing and
// gives an empty range, so it counts as 0.
int foldersNamed(const std::string& folder, const std::string& start) {
    int found = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        found += entry.path().filename().string().starts_with(start);
    return found;
}

TEST(TemporaryFolders, ATmpdirThatIsNoFolderIsSaidAndSlashTmpServes) {
    ScratchFolder dir;
    const std::string stores = " --prefs " + dir.file("p.db") + " --analytics " + dir.file("a.db");
    ASSERT_EQ(runGame("--headless --frames 30 --record " + dir.file("s.session") + stores).exitCode, 0);
    // One value names nothing at all, the other an existing plain file, so a check that the path
    // merely exists would not pass both rounds.
    for (const std::string& bad : {dir.file("missing"), dir.file("s.session")}) {
        SCOPED_TRACE(bad);
        // The shell moves into the scratch folder first, so a temporary folder made in the current
        // folder would be found by the count that closes this round.
        const std::string env = "cd " + dir.file("") + " && TMPDIR=" + bad + " " + std::string(PEARLSEA_BINARY);
        const RunResult replay = runShell(env + " --headless --replay " + dir.file("s.session"));
        EXPECT_EQ(replay.exitCode, 0) << replay.output;
        EXPECT_THAT(replay.output, HasSubstr("TMPDIR (" + bad + ") is not a folder; using /tmp"));
        const RunResult listing = runShell(env + " --print-prefs" + stores);
        EXPECT_EQ(listing.exitCode, 0) << listing.output;
        EXPECT_THAT(listing.output, HasSubstr("is not a folder; using /tmp"));
        EXPECT_EQ(foldersNamed(dir.file(""), "pearlsea-"), 0);
    }
}

TEST(TemporaryFolders, AReplayEndedByASignalLeavesNoFolder) {
    ScratchFolder dir;
    const std::string stores = " --prefs " + dir.file("p.db") + " --analytics " + dir.file("a.db");
    ASSERT_EQ(runGame("--headless --frames 30 --record " + dir.file("s.session") + stores).exitCode, 0);
    std::string session = readText(dir.file("s.session"));
    // Only the last "end 30" is changed, its 6 characters giving way to a far later end, so that
    // the replay is still running when the signal arrives.
    session.replace(session.rfind("end 30"), 6, "end 50000000");
    std::ofstream(dir.file("long.session")) << session;
    fs::create_directory(dir.file("tmp"));
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("TMPDIR", dir.file("tmp").c_str(), 1);
            const std::string session = dir.file("long.session");
            execl(PEARLSEA_BINARY, PEARLSEA_BINARY, "--headless", "--replay", session.c_str(),
                  static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit leaves without running the destructors or exit
            // handlers copied from the test process, which would otherwise remove the scratch
            // folder the parent is still using.
            _exit(127);
        }
        // Waits up to 500 x 10 ms, about 5 seconds, for the replay's folder to appear. The last
        // check of each round expects 0 folders, so one found here belongs to the current child.
        for (int i = 0; i < 500 && foldersNamed(dir.file("tmp"), "pearlsea-replay-") == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(foldersNamed(dir.file("tmp"), "pearlsea-replay-"), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the stores are open now
        kill(child, signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The child must die of the signal itself; cleaning up and then exiting normally, even
        // with an error code, fails here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
        EXPECT_EQ(foldersNamed(dir.file("tmp"), "pearlsea-replay-"), 0);
    }
}

}  // namespace
}  // namespace pearlsea_test
