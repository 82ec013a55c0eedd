// A game run whose preferences store another process holds locked: the run goes on, says so once,
// and what it wrote meanwhile reaches the file once the lock is gone (tries back off, so within
// a few frames' real time, never waiting inside a frame).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <string>
#include <thread>

#include "Global.h"
#include "app/RunTool.h"
#include "app/running/Game.h"
#include "platform/core/SqlitePreferences.h"

namespace pearlsea_test {
namespace {

std::size_t linesWith(platform::Engine& engine, const std::string& part) {
    std::size_t found = 0;
    for (const std::string& line : engine.console().history()) found += line.find(part) != std::string::npos;
    return found;
}

TEST(LockedStoreRun, WritesHeldWhileLockedReachTheFileOnceTheLockIsGone) {
    ScratchFolder dir;
    const std::string path = dir.file("p.db");
    app::Options options;
    options.headless = true;
    options.prefsPath = path;
    options.analyticsPath = dir.file("a.db");
    app::Game game(options);
    std::string error;
    ASSERT_TRUE(game.boot(error)) << error;
    game.engine().console().setEcho(false);
    game.frame(1.0f / 60.0f);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Global::LEVEL_CURRENT(6);
    Global::CHAPTER_CURRENT(2);
    for (int i = 0; i < 5; ++i) game.frame(1.0f / 60.0f);
    EXPECT_EQ(Global::LEVEL_CURRENT(), 6);
    EXPECT_EQ(linesWith(game.engine(), "cannot take writes now"), 1u);

    EXPECT_FALSE(game.store().saving());

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    for (int frame = 0; frame < 300 && !game.store().saving(); ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        game.frame(1.0f / 60.0f);
    }
    EXPECT_TRUE(game.store().saving());
    EXPECT_EQ(linesWith(game.engine(), "takes writes again"), 1u);
    const auto stored = platform::SqlitePreferences::readOnly(path);
    ASSERT_TRUE(stored) << stored.error();
    int level = 0, chapter = 0;
    for (const auto& entry : *stored) {
        if (entry.key == "LEVEL_CURRENT") level = std::get<int>(entry.value);
        if (entry.key == "CHAPTER_CURRENT") chapter = std::get<int>(entry.value);
    }
    EXPECT_EQ(level, 6);
    EXPECT_EQ(chapter, 2);
}

// Locked by another process from before the start (an exclusive holder): the run plays on the
// store it could not open, and once the holder lets go its new values reach the file while the
// player's stored progress stays as it was.
TEST(LockedStoreRun, AStoreLockedAtStartIsOpenedOnceFreeAndKeepsItsProgress) {
    ScratchFolder dir;
    const std::string path = dir.file("p.db");
    {
        auto first = platform::SqlitePreferences::open(path, nullptr);
        ASSERT_TRUE(first->setString("AvailLevel", "{\"levels\":[1,20,20,5,0]}"));
        ASSERT_TRUE(first->setInt("FIRSTSTART", 1));
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    app::Options options;
    options.headless = true;
    options.prefsPath = path;
    options.analyticsPath = dir.file("a.db");
    app::Game game(options);
    std::string error;
    ASSERT_TRUE(game.boot(error)) << error;
    game.engine().console().setEcho(false);
    game.frame(1.0f / 60.0f);
    EXPECT_FALSE(game.store().saving());
    EXPECT_EQ(linesWith(game.engine(), "playing without saving"), 0u);
    Global::LEVEL_CURRENT(7);

    sqlite3_close(holder);
    for (int frame = 0; frame < 400 && !game.store().saving(); ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        game.frame(1.0f / 60.0f);
    }
    ASSERT_TRUE(game.store().saving());
    EXPECT_EQ(Global::AvailLevel(), (std::vector<int>{1, 20, 20, 5, 0}));
    const auto stored = platform::SqlitePreferences::readOnly(path);
    ASSERT_TRUE(stored) << stored.error();
    for (const auto& entry : *stored) {
        if (entry.key == "LEVEL_CURRENT") {
            EXPECT_EQ(std::get<int>(entry.value), 7);
        }
        if (entry.key == "AvailLevel") {
            EXPECT_EQ(std::get<std::string>(entry.value), "{\"levels\":[1,20,20,5,0]}");
        }
    }
}

}  // namespace
}  // namespace pearlsea_test
