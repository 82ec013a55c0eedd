// The store's committed-write listener, which the browser build uses to copy the file to
// IndexedDB: called once a change is in the file, and only then.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/SqlitePreferences.h"
#include "platform/core/TemporaryFolder.h"

namespace {

using platform::Preferences;
using platform::SqlitePreferences;

// What a second reader of the file sees for the key now (empty: no row).
std::optional<std::string> inFile(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &select, nullptr);
    sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::optional<std::string> value;
    if (sqlite3_step(select) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    sqlite3_finalize(select);
    sqlite3_close_v2(db);
    return value;
}

class PrefsCommitted : public ::testing::Test {
protected:
    void SetUp() override {
        auto made = platform::TemporaryFolder::make("prefs-committed-");
        ASSERT_TRUE(made) << made.error();
        folder.emplace(std::move(made).value());
        path = folder->path() + "/prefs.db";
        store = SqlitePreferences::open(path, [](const std::string&) {});
        ASSERT_TRUE(store && store->saving());
        // Each call notes what the file has for "level" at that moment.
        store->setOnCommitted([this] { seen.push_back(inFile(path, "level").value_or("none")); });
    }

    std::optional<platform::TemporaryFolder> folder;
    std::string path;
    std::unique_ptr<SqlitePreferences> store;
    std::vector<std::string> seen;
};

TEST_F(PrefsCommitted, EachWriteIsInTheFileWhenTheListenerHearsOfIt) {
    ASSERT_TRUE(store->setInt("level", 3));
    ASSERT_TRUE(store->setInt("level", 4));
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "4"}));
}

TEST_F(PrefsCommitted, ATransactionIsHeardOnceAtItsCommit) {
    {
        const Preferences::Transaction outer(*store);
        store->setInt("level", 5);
        {
            const Preferences::Transaction inner(*store);
            store->setString("stars", "***");
        }
        EXPECT_TRUE(seen.empty());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"5"}));
}

TEST_F(PrefsCommitted, AHeldWriteIsHeardWhenItReachesTheFile) {
    sqlite3* other = nullptr;
    sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(store->setInt("level", 6));  // another process has the write lock
    EXPECT_TRUE(seen.empty());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(other);
    ASSERT_TRUE(store->writeHeld());
    EXPECT_EQ(seen, (std::vector<std::string>{"6"}));
}

TEST_F(PrefsCommitted, DeletingEveryKeyIsHeard) {
    ASSERT_TRUE(store->setInt("level", 7));
    ASSERT_TRUE(store->deleteAll());
    EXPECT_EQ(seen, (std::vector<std::string>{"7", "none"}));
}

}  // namespace
