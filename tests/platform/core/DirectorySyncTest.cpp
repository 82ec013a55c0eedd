// A new store folder, and a store moved aside, are durable only once the folder above the change
// is synced. The syncs are watched by standing in for fsync and fdatasync in this test program
// (SQLite's own syncs pass through the same calls); each call still goes on to the real one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/DirectorySync.h"
#include "platform/core/SqlitePreferences.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

struct SyncWatch {
    std::mutex mutex;
    bool watching = false;
    std::vector<std::string> synced;  // the paths synced while watching, in order
};

SyncWatch& watch() {
    static SyncWatch instance;
    return instance;
}

void noteSync(int fd) {
    SyncWatch& w = watch();
    const std::lock_guard lock(w.mutex);
    if (!w.watching) return;
    std::error_code error;
    const fs::path target = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
    w.synced.push_back(error ? std::string("?") : target.string());
}

template <class Call>
int passOn(const char* name, int fd) {
    static Call real = reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
    return real ? real(fd) : 0;
}

}  // namespace

extern "C" int fsync(int fd) {
    noteSync(fd);
    return passOn<int (*)(int)>("fsync", fd);
}

extern "C" int fdatasync(int fd) {
    noteSync(fd);
    return passOn<int (*)(int)>("fdatasync", fd);
}

namespace {

class DirectorySync : public ::testing::Test {
protected:
    void TearDown() override { stop(); }
    static void start() {
        const std::lock_guard lock(watch().mutex);
        watch().synced.clear();
        watch().watching = true;
    }
    static std::vector<std::string> stop() {
        const std::lock_guard lock(watch().mutex);
        watch().watching = false;
        return watch().synced;
    }
    static bool contains(const std::vector<std::string>& synced, const fs::path& path) {
        for (const std::string& one : synced)
            if (one == path.string()) return true;
        return false;
    }

    const pearlsea_test::ScratchFolder folder{"sync"};
    const fs::path root = fs::canonical(folder.path());  // resolved, to compare with the paths synced
};

TEST_F(DirectorySync, EachFolderMadeForTheStoreIsSyncedInTheFolderAbove) {
    start();
    auto store = platform::SqlitePreferences::open((root / "a" / "b" / "prefs.db").string(), nullptr);
    const std::vector<std::string> synced = stop();
    ASSERT_TRUE(store);
    EXPECT_TRUE(contains(synced, root)) << "the folder holding the new folder a";
    EXPECT_TRUE(contains(synced, root / "a")) << "the folder holding the new folder b";
}

TEST_F(DirectorySync, AStoreMovedAsideIsSyncedBeforeTheFreshStoreIsWritten) {
    const fs::path file = root / "prefs.db";
    std::ofstream(file) << "this is no database, and it is long enough to look like a header";
    start();
    auto store = platform::SqlitePreferences::open(file.string(), nullptr);
    const std::vector<std::string> synced = stop();
    ASSERT_TRUE(store);
    ASSERT_FALSE(synced.empty());
    EXPECT_EQ(synced.front(), root.string()) << "the first sync after the move is of its folder";
}

TEST_F(DirectorySync, AFolderThatCannotBeMadeSaysWhichAndWhy) {
    std::ofstream(root / "plain") << "a file where a folder should go";
    const auto made = platform::createDirectoriesSynced(root / "plain" / "store");
    ASSERT_FALSE(made);
    EXPECT_THAT(made.error(), ::testing::StartsWith("cannot create " + (root / "plain" / "store").string() + ": "));
    EXPECT_TRUE(platform::createDirectoriesSynced(root / "new" / "store"));
    EXPECT_TRUE(fs::is_directory(root / "new" / "store"));
}

}  // namespace
