// --print-prefs and --print-analytics only read: a store that is missing or cannot be read is an
// error with a clear message, and nothing on disk changes, whatever the store's state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/RunTool.h"

namespace pearlsea_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Every path under the folder with each file's size.
std::vector<std::string> listing(const std::string& folder) {
    std::vector<std::string> all;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        all.push_back(entry.path().string() + (entry.is_regular_file() ? " " + std::to_string(entry.file_size()) : ""));
    std::sort(all.begin(), all.end());
    return all;
}

TEST(PrintStores, AWrittenStoreIsPrintedAndLeftAsItWas) {
    ScratchFolder dir;
    const std::string stores = " --prefs " + dir.file("p.db") + " --analytics " + dir.file("a.db");
    ASSERT_EQ(runGame("--headless --frames 30 --pref LEVEL_CURRENT=7" + stores).exitCode, 0);
    const auto before = listing(dir.file(""));

    const auto prefs = runGame("--print-prefs" + stores);
    ASSERT_EQ(prefs.exitCode, 0) << prefs.output;
    EXPECT_EQ(nlohmann::json::parse(prefs.output)["LEVEL_CURRENT"], 7);
    const auto events = runGame("--print-analytics" + stores);
    EXPECT_EQ(events.exitCode, 0) << events.output;  // what it holds depends on when analytics got ready
    EXPECT_EQ(listing(dir.file("")), before);
}

TEST(PrintStores, AMissingOrUnreadableStoreIsAnErrorAndChangesNothing) {
    struct Case {
        const char* why;
        const char* command;
        const char* store;  // under the folder; "garbage" files hold no database
        const char* message;
    };
    const Case cases[] = {
        {"missing prefs in a missing folder", "--print-prefs --prefs ", "none/deeper/p.db", "no store"},
        {"corrupt prefs", "--print-prefs --prefs ", "garbage.db", "not a readable preferences store"},
        {"missing events", "--print-analytics --analytics ", "none/a.db", "no store"},
        {"corrupt events", "--print-analytics --analytics ", "garbage.db", "cannot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ScratchFolder dir;
        {
            std::ofstream garbage(dir.file("garbage.db"));
            garbage << "this is not a database, but someone's progress might be in here";
        }
        const auto before = listing(dir.file(""));
        const auto run = runGame(std::string(c.command) + dir.file(c.store));
        EXPECT_NE(run.exitCode, 0) << run.output;
        EXPECT_THAT(run.output, HasSubstr(c.message));
        EXPECT_EQ(listing(dir.file("")), before);
    }
}

}  // namespace
}  // namespace pearlsea_test
