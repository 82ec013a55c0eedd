// The preferences stores: the rules both share, and what the SQLite file adds (survives reopen,
// odd keys and values as data, corrupt files moved aside, writes that survive a killed process).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <thread>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/MemoryPreferences.h"
#include "platform/core/SqlitePreferences.h"
#include "platform/core/TestDiskVfs.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using pearlsea_test::ScratchFolder;
using platform::MemoryPreferences;
using platform::Preferences;
using platform::SqlitePreferences;
using ::testing::HasSubstr;

// Reads raw bytes, so embedded zeros and line ends come through unchanged. A file that cannot be
// opened gives an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// --- Rules both stores share ------------------------------------------------------------------

struct MemoryStore {
    std::unique_ptr<Preferences> make() { return std::make_unique<MemoryPreferences>(); }
};
struct SqliteStore {
    ScratchFolder dir;
    std::unique_ptr<Preferences> make() { return SqlitePreferences::open((dir.path() / "prefs.db").string(), nullptr); }
};

template <class Factory>
class StoreRules : public ::testing::Test {
protected:
    // The order of these two members matters. The store is made from the factory, so the factory
    // must come first; members are destroyed in reverse, so the store closes its file before the
    // factory removes the folder.
    Factory factory;
    std::unique_ptr<Preferences> store = factory.make();
};
using Stores = ::testing::Types<MemoryStore, SqliteStore>;
// Each test below runs once for each store in the list, through the common Preferences interface,
// so a rule that holds for only one of them shows up as a failure of the other.
TYPED_TEST_SUITE(StoreRules, Stores);

TYPED_TEST(StoreRules, AbsentKeysReadTheFallback) {
    // The base class depends on the type parameter, so its member has to be reached through this;
    // the local reference then serves the rest of the test.
    Preferences& store = *this->store;
    EXPECT_EQ(store.getInt("missing"), 0);
    EXPECT_EQ(store.getInt("missing", 7), 7);
    EXPECT_EQ(store.getFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(store.getString("missing"), "");
    EXPECT_EQ(store.getString("missing", "dflt"), "dflt");
    EXPECT_FALSE(store.hasKey("missing"));
}

// A key holds one value of one type. Writing 42, then a text, then 0.25 under the same key
// replaces both value and type each time.
TYPED_TEST(StoreRules, EachTypeReadsBackAndTheLastWriteDecidesTheType) {
    Preferences& store = *this->store;
    ASSERT_TRUE(store.setInt("k", 42));
    EXPECT_EQ(store.getInt("k"), 42);
    ASSERT_TRUE(store.setString("k", "text now"));
    EXPECT_EQ(store.getString("k"), "text now");
    ASSERT_TRUE(store.setFloat("k", 0.25f));
    EXPECT_EQ(store.getFloat("k"), 0.25f);
    EXPECT_TRUE(store.hasKey("k"));
}

// Values are not converted between types: the text "3" is no integer, and the float 1.0 read as an
// integer gives the fallback 0, not 1. A read of the wrong type must also leave the stored value
// alone.
TYPED_TEST(StoreRules, ReadingAnotherTypeGivesTheFallbackAndKeepsTheValue) {
    Preferences& store = *this->store;
    store.setString("CHAPTER_CURRENT", "3");
    store.setInt("NoAdsDateTime", 5);
    store.setFloat("MUSIC", 1.0f);
    EXPECT_EQ(store.getInt("CHAPTER_CURRENT", -1), -1);
    EXPECT_EQ(store.getFloat("CHAPTER_CURRENT", -1.0f), -1.0f);
    EXPECT_EQ(store.getString("NoAdsDateTime", "fallback"), "fallback");
    EXPECT_EQ(store.getInt("MUSIC"), 0);
    // Nothing was overwritten by the failed reads.
    EXPECT_EQ(store.getString("CHAPTER_CURRENT"), "3");
    EXPECT_EQ(store.getInt("NoAdsDateTime"), 5);
    EXPECT_EQ(store.getFloat("MUSIC"), 1.0f);
}

TYPED_TEST(StoreRules, DeleteRemovesOneKeyAndDeleteAllEveryKey) {
    Preferences& store = *this->store;
    store.setInt("a", 1);
    store.setInt("b", 2);
    EXPECT_TRUE(store.deleteKey("a"));
    // Deleting a key that is not there counts as success, since the wanted state already holds.
    EXPECT_TRUE(store.deleteKey("never there"));
    EXPECT_FALSE(store.hasKey("a"));
    EXPECT_EQ(store.getInt("b"), 2);
    EXPECT_TRUE(store.deleteAll());
    EXPECT_FALSE(store.hasKey("b"));
    store.setInt("b", 3);  // still usable afterwards
    EXPECT_EQ(store.getInt("b"), 3);
}

// --- The SQLite file ------------------------------------------------------------------------

class SqlitePrefs : public ::testing::Test {
protected:
    // Each store opened here reports into the same log, so lines add up over several opens in one
    // test. The callback uses the fixture, which outlives the stores that the tests keep as
    // locals.
    std::unique_ptr<SqlitePreferences> open() {
        return SqlitePreferences::open(file.string(), [this](const std::string& line) { log.push_back(line); });
    }
    // Files moved aside; journal files ("-wal", "-shm") only when asked for.
    std::vector<fs::path> asideFiles(bool journals = false) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            const bool journal = name.ends_with("-wal") || name.ends_with("-shm");
            // The comparison picks one kind or the other: with journals false,
            // prefs.db.corrupt-20260102-030405 is listed and the same name ending in -wal is not;
            // with true it is the reverse.
            if (name.starts_with("prefs.db.corrupt-") && journal == journals) found.push_back(entry.path());
        }
        return found;
    }

    ScratchFolder dir;
    fs::path file = dir.path() / "prefs.db";
    std::vector<std::string> log;
};

TEST_F(SqlitePrefs, EveryTypeSurvivesReopen) {
    const float floats[] = {0.0f,
                            -0.0f,
                            1.0f / 3.0f,
                            -1.5e-42f /* subnormal */,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    const int ints[] = {0, -1, 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    {
        auto store = open();
        ASSERT_TRUE(store);
        for (std::size_t i = 0; i < std::size(ints); ++i) store->setInt("i" + std::to_string(i), ints[i]);
        for (std::size_t i = 0; i < std::size(floats); ++i) {
            store->setFloat("f" + std::to_string(i), floats[i]);
        }
        store->setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store->setString("s", "{\"levels\":[1,0,0,0,0]}");
    }
    auto store = open();
    ASSERT_TRUE(store);
    for (std::size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(store->getInt("i" + std::to_string(i), 99), ints[i]);
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        const float back = store->getFloat("f" + std::to_string(i), 99.0f);
        EXPECT_EQ(back, floats[i]) << "float " << i;
        EXPECT_EQ(std::signbit(back), std::signbit(floats[i])) << "float " << i;
    }
    EXPECT_TRUE(std::isnan(store->getFloat("nan")));
    EXPECT_EQ(store->getString("s"), "{\"levels\":[1,0,0,0,0]}");
    EXPECT_TRUE(log.empty()) << log.front();
}

struct OddText {
    const char* why;
    std::string text;
};

// Each text is used twice, once as a key and once as a value under a plain key. Text that looks
// like SQL must come back unchanged and leave the other rows in place. The empty string is a valid
// key as well as a valid value.
TEST_F(SqlitePrefs, OddKeysAndValuesAreStoredAsData) {
    const std::vector<OddText> table = {
        {"empty", ""},
        {"single quote", "it's"},
        {"double quotes", "\"quoted\""},
        {"SQL injection", "'; DROP TABLE prefs; --"},
        {"SQL injection in parentheses", "x'); DELETE FROM prefs; --"},
        {"unicode", "perle \xC3\xA9t\xC3\xA9 \xE7\x8F\x8D\xE7\x8F\xA0 \xF0\x9F\x90\x9F"},
        {"embedded NUL", std::string("a\0b", 3)},
        {"newlines and tabs", "line1\nline2\r\n\tend"},
        {"percent and question mark", "%s %d ?1 ?"},
        {"long text", std::string(100000, 'x')},
    };
    {
        auto store = open();
        ASSERT_TRUE(store);
        // The "value/" prefix keeps the plain keys apart from the odd ones, so the two sets of
        // rows do not overwrite each other.
        for (const OddText& row : table) {
            ASSERT_TRUE(store->setString(row.text, "value of " + row.text)) << row.why;
            ASSERT_TRUE(store->setString("value/" + std::string(row.why), row.text)) << row.why;
        }
    }
    auto store = open();
    ASSERT_TRUE(store);
    for (const OddText& row : table) {
        EXPECT_EQ(store->getString(row.text), "value of " + row.text) << row.why;
        EXPECT_EQ(store->getString("value/" + std::string(row.why), "absent"), row.text) << row.why;
    }
    // Keys that differ only after an embedded NUL stay apart.
    EXPECT_FALSE(store->hasKey("a"));
    EXPECT_TRUE(log.empty());
}

TEST_F(SqlitePrefs, ParentDirectoriesAreCreated) {
    file = dir.path() / "deeper" / "still" / "prefs.db";
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->setInt("k", 1));
    EXPECT_TRUE(fs::exists(file));
}

// Fills a store with enough rows to span several pages, then breaks one page of the table. The
// journal the store keeps would still hold the page as it was: it goes, as after a copy of the
// file alone.
std::string scribbledDatabase(const fs::path& file) {
    {
        auto store = SqlitePreferences::open(file.string(), nullptr);
        for (int i = 0; i < 400; ++i) store->setString("key" + std::to_string(i), std::string(40, 'v'));
    }
    fs::remove(file.string() + "-wal");
    fs::remove(file.string() + "-shm");
    std::string bytes = readFile(file);
    const std::size_t pageSize = 4096;
    for (std::size_t at = pageSize; at < pageSize + 64 && at < bytes.size(); ++at) bytes[at] = '\xff';
    writeFile(file, bytes);
    return bytes;
}

struct CorruptCase {
    const char* why;
    std::string (*make)(const fs::path& file);  // writes the file, returns its bytes
};

// Combines the fixture, with its folder and log, with one way of making a bad file, so each kind
// of damage goes through the same checks.
class CorruptFile : public SqlitePrefs, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptFile, IsMovedAsideAndAFreshStoreWorks) {
    const std::string original = GetParam().make(file);

    auto store = open();
    ASSERT_TRUE(store);
    const auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    // Comparing inside EXPECT_TRUE keeps a failure from printing the whole binary file.
    EXPECT_TRUE(readFile(aside[0]) == original) << "the unreadable file is kept as it was";
    EXPECT_THAT(aside[0].filename().string(), ::testing::MatchesRegex("prefs\\.db\\.corrupt-[0-9]{8}-[0-9]{6}"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_THAT(log[0], HasSubstr("PREFS: "));
    EXPECT_THAT(log[0], HasSubstr("moved it to " + aside[0].string()));

    EXPECT_EQ(store->getString("key1"), "");
    ASSERT_TRUE(store->setInt("LEVEL_CURRENT", 4));
    // The first store must be closed before the second opens. Without the reset, the assignment
    // below would open the new store while the old one still had the file.
    store.reset();
    store = open();
    EXPECT_EQ(store->getInt("LEVEL_CURRENT"), 4);
    EXPECT_EQ(asideFiles().size(), 1u) << "the fresh store is not moved aside again";
}

INSTANTIATE_TEST_SUITE_P(Stores, CorruptFile,
                         ::testing::Values(CorruptCase{"TextFile",
                                                       [](const fs::path& file) {
                                                           const std::string text =
                                                               "MUSIC=1\nSFX=1\nthis is not a database at all\n";
                                                           writeFile(file, text);
                                                           return text;
                                                       }},
                                           CorruptCase{"ScribbledPage", scribbledDatabase}),
                         [](const auto& info) { return std::string(info.param.why); });

// A journal belongs to the database it was written for, and SQLite looks for it by the file's
// name. Left behind, it would sit beside the fresh prefs.db, so it moves along and takes the new
// name of its file plus -wal.
TEST_F(SqlitePrefs, AStaleJournalMovesAsideWithItsFile) {
    writeFile(file, "not a database");
    writeFile(dir.path() / "prefs.db-wal", "left over journal");
    auto store = open();
    ASSERT_TRUE(store);
    const auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0].string() + "-wal"), "left over journal");
    EXPECT_TRUE(store->setInt("k", 1));
    EXPECT_EQ(store->getInt("k"), 1);
}

// Each of the three reads gives the fallback, but only the first is reported, so code that reads a
// key every frame does not flood the log.
TEST_F(SqlitePrefs, ATypeMismatchIsReportedOncePerKey) {
    auto store = open();
    store->setString("CHAPTER_CURRENT", "two");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(store->getInt("CHAPTER_CURRENT"), 0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_THAT(log[0], HasSubstr("PREFS: \"CHAPTER_CURRENT\""));
    EXPECT_THAT(log[0], HasSubstr("fallback"));
}

TEST_F(SqlitePrefs, AWriteThatReturnedSurvivesAKilledProcess) {
    // The store returned here is a temporary and closes at once, so no open SQLite connection is
    // carried across the fork.
    ASSERT_TRUE(open());  // the file exists before the child writes
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = SqlitePreferences::open(file.string(), nullptr);
        bool ok = store != nullptr;
        // Stops at the first refused write. The child then exits with 1 instead of killing itself,
        // and the parent tells the two endings apart by the signal.
        for (int i = 0; ok && i < 50; ++i) ok = store->setInt("count" + std::to_string(i), i);
        ok = ok && store->setString("AvailLevel", "{\"levels\":[3,1,0,0,0]}");
        ok = ok && store->setFloat("volume", 0.75f);
        // No close, no checkpoint, no destructors: killed right after the last write returned.
        if (ok) kill(getpid(), SIGKILL);
        // Leaves at once, without destructors or exit handlers, so the child never runs on into
        // the rest of the tests.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child failed to write";

    auto store = open();
    ASSERT_TRUE(store);
    // The fallback -1 differs from each written value, 0 included, so a missing row is noticed.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(store->getInt("count" + std::to_string(i), -1), i);
    EXPECT_EQ(store->getString("AvailLevel"), "{\"levels\":[3,1,0,0,0]}");
    EXPECT_EQ(store->getFloat("volume"), 0.75f);
    EXPECT_TRUE(asideFiles().empty());
}

// --- A store that cannot take writes ----------------------------------------------------------

// Another process's hold on the store's write lock, for as long as it lives.
class WriteLock {
public:
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // write. Tests check held() before relying on the lock, since taking it can fail.
    explicit WriteLock(const fs::path& file) {
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteLock() { release(); }
    // May be called early and again by the destructor: the null pointer marks the second call as
    // having nothing to do. The rollback means this connection never changes the file.
    void release() {
        if (!db_) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    bool held() const { return held_; }

private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

// What another reader of the file sees.
std::optional<int> storedInt(const fs::path& file, const std::string& key) {
    // A separate connection sees only what has been committed, not what the tested store keeps in
    // memory. An absent key gives nullopt, which keeps it apart from a stored 0.
    auto reader = SqlitePreferences::open(file.string(), nullptr);
    if (!reader || !reader->hasKey(key)) return std::nullopt;
    return reader->getInt(key);
}

std::size_t linesWith(const std::vector<std::string>& log, const std::string& part) {
    std::size_t found = 0;
    for (const std::string& line : log) found += line.find(part) != std::string::npos;
    return found;
}

// Everything a read of the key gives, with fallbacks no stored value has.
struct Reading {
    int integer;
    // The raw bits let a NaN equal itself and keep 0.0 apart from -0.0, neither of which a float
    // comparison would do.
    std::uint32_t floatBits;
    std::string text;
    bool present;
    bool operator==(const Reading&) const = default;
};

// Reads the key as every type at once. A stored integer, for example, gives its value in the first
// field and the fallbacks 99.5 and "absent" in the next two, so one comparison also covers reads
// of the wrong type.
Reading readAll(const Preferences& store, const std::string& key) {
    const float real = store.getFloat(key, 99.5f);
    return {store.getInt(key, -7), std::bit_cast<std::uint32_t>(real), store.getString(key, "absent"),
            store.hasKey(key)};
}

using StoredValue = std::variant<int, float, std::string>;

// Reads are answered from the rows the store keeps once it has read or written them: each must
// give exactly what the file gives a fresh store.
TEST_F(SqlitePrefs, KeptRowsReadAsTheFileDoes) {
    const std::vector<std::pair<std::string, StoredValue>> table = {
        {"int zero", 0},
        {"int min", std::numeric_limits<int>::min()},
        {"int max", std::numeric_limits<int>::max()},
        {"float negative zero", -0.0f},
        {"float third", 1.0f / 3.0f},
        {"float subnormal", -1.5e-42f},
        {"float max", std::numeric_limits<float>::max()},
        {"float inf", -std::numeric_limits<float>::infinity()},
        {"float nan", std::numeric_limits<float>::quiet_NaN()},
        {"text empty", std::string()},
        {"text NUL", std::string("a\0b", 3)},
        {"text number", std::string("3")},
    };
    // Rows another build could have left: a kind with a value of another type, an integer too wide.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db,
                               "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK "
                               "(kind IN ('int', 'float', 'text')), value) WITHOUT ROWID;"
                               "INSERT INTO prefs VALUES ('odd int', 'int', 'seven'), ('wide', 'int', 5000000000),"
                               " ('odd float', 'float', 2), ('odd text', 'text', 1.5)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const std::vector<std::string> oldRows = {"odd int", "wide", "odd float", "odd text", "never written"};
    auto store = open();
    ASSERT_TRUE(store);
    for (const auto& [key, value] : table) {
        store->setString(key, "overwritten");  // a kept row replaced by the next write
        readAll(*store, key);
        ASSERT_TRUE(std::visit(
            [&, &key = key](const auto& v) {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, int>)
                    return store->setInt(key, v);
                else if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>)
                    return store->setFloat(key, v);
                else
                    return store->setString(key, v);
            },
            value))
            << key;
    }
    ASSERT_TRUE(store->setInt("deleted", 1));
    readAll(*store, "deleted");
    ASSERT_TRUE(store->deleteKey("deleted"));
    std::vector<std::string> keys = oldRows;
    keys.push_back("deleted");
    for (const auto& entry : table) keys.push_back(entry.first);

    std::vector<Reading> first;
    for (const std::string& key : keys) first.push_back(readAll(*store, key));
    const std::size_t linesAfterFirst = log.size();
    auto fresh = SqlitePreferences::open(file.string(), nullptr);
    ASSERT_TRUE(fresh);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(readAll(*store, keys[i]), first[i]) << keys[i];  // now from the kept row
        EXPECT_EQ(readAll(*fresh, keys[i]), first[i]) << keys[i];
    }
    EXPECT_EQ(log.size(), linesAfterFirst);  // a mismatch is still said once per key
    EXPECT_EQ(first[1].integer, -7);         // the wide integer reads as the fallback
    EXPECT_FALSE(first[4].present);
}

// A write the file refused changes nothing kept: reads give the held value until the file takes it,
// then what the file has.
TEST_F(SqlitePrefs, ARefusedWriteLeavesTheKeptRowAsTheFileIs) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->setInt("LEVEL_CURRENT", 3));
    EXPECT_EQ(store->getInt("LEVEL_CURRENT"), 3);
    {
        WriteLock other(file);
        ASSERT_TRUE(other.held());
        // The write returns false because the file did not take it, yet the next read gives 4: the
        // value is held in memory and goes before the kept row.
        EXPECT_FALSE(store->setInt("LEVEL_CURRENT", 4));
        EXPECT_EQ(store->getInt("LEVEL_CURRENT"), 4);
        // The other process gives up the write: the file still has 3, and so does the kept row.
        EXPECT_FALSE(store->writeHeld());
    }
    // Letting go of the lock writes nothing by itself. The file stays at 3 and the store still
    // answers 4, until writeHeld() brings the two together.
    EXPECT_EQ(storedInt(file, "LEVEL_CURRENT"), 3);
    EXPECT_EQ(store->getInt("LEVEL_CURRENT"), 4);
    ASSERT_TRUE(store->writeHeld());
    EXPECT_EQ(store->getInt("LEVEL_CURRENT"), 4);
    EXPECT_EQ(storedInt(file, "LEVEL_CURRENT"), 4);
    // Deleting every key drops every kept row, whether or not the file took it.
    ASSERT_TRUE(store->deleteAll());
    // The key must be gone from memory as well as from the file, so the read gives its own
    // fallback, not the earlier 4.
    EXPECT_FALSE(store->hasKey("LEVEL_CURRENT"));
    EXPECT_EQ(store->getInt("LEVEL_CURRENT", -1), -1);
}

TEST_F(SqlitePrefs, WritesALockedStoreRefusesAreHeldAndWrittenWhenItTakesThem) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->setInt("LEVEL_CURRENT", 3));
    WriteLock other(file);
    ASSERT_TRUE(other.held());

    EXPECT_FALSE(store->setInt("LEVEL_CURRENT", 4));
    EXPECT_FALSE(store->setString("AvailLevel", "{\"levels\":[1,4,0,0,0]}"));
    // The delete is held although the key does not exist, so it makes the third entry in the count
    // below.
    EXPECT_FALSE(store->deleteKey("ads"));
    // The game goes on with what it wrote.
    EXPECT_EQ(store->getInt("LEVEL_CURRENT"), 4);
    EXPECT_EQ(store->getString("AvailLevel"), "{\"levels\":[1,4,0,0,0]}");
    EXPECT_EQ(store->heldCount(), 3u);
    // Three refused writes give one line. The retry under the same lock adds none, and the next
    // line comes only when the store takes writes again.
    EXPECT_EQ(linesWith(log, "cannot take writes now"), 1u);
    EXPECT_FALSE(store->writeHeld());  // still locked: tried again, no more lines
    EXPECT_EQ(linesWith(log, "cannot take writes now"), 1u);

    other.release();
    EXPECT_TRUE(store->writeHeld());
    EXPECT_EQ(store->heldCount(), 0u);
    EXPECT_EQ(linesWith(log, "takes writes again"), 1u);
    // Read through a new connection, because the store itself gave 4 even while the file was
    // locked.
    EXPECT_EQ(storedInt(file, "LEVEL_CURRENT"), 4);
    auto reader = SqlitePreferences::open(file.string(), nullptr);
    EXPECT_EQ(reader->getString("AvailLevel"), "{\"levels\":[1,4,0,0,0]}");
}

TEST_F(SqlitePrefs, HeldWritesGoWithTheNextWriteTheStoreTakes) {
    auto store = open();
    ASSERT_TRUE(store);
    {
        WriteLock other(file);
        EXPECT_FALSE(store->setInt("a", 1));
    }
    // No call to writeHeld() is needed: the next write that succeeds takes the held one along, so
    // both keys reach the file.
    EXPECT_TRUE(store->setInt("b", 2));
    EXPECT_EQ(storedInt(file, "a"), 1);
    EXPECT_EQ(storedInt(file, "b"), 2);
}

TEST_F(SqlitePrefs, HeldWritesAreWrittenWhenTheStoreCloses) {
    {
        // The scopes set the order: the lock is released first and the store closes after it. The
        // held 7 therefore has its last chance in the store's destructor, when the file is
        // writable again.
        auto store = open();
        ASSERT_TRUE(store);
        {
            WriteLock other(file);
            EXPECT_FALSE(store->setInt("a", 7));
        }
    }
    EXPECT_EQ(storedInt(file, "a"), 7);
}

TEST_F(SqlitePrefs, ATransactionReachesTheFileAtItsCommitOnly) {
    auto store = open();
    ASSERT_TRUE(store);
    {
        // Transactions nest, and only the end of the outermost one commits. When the inner scope
        // ends its two values are still missing from the file, and the later write joins the same
        // commit.
        const Preferences::Transaction outer(*store);
        store->setString("AvailLevel", "{\"levels\":[1,20,0,0,0]}");
        {
            const Preferences::Transaction inner(*store);
            store->setInt("LEVEL_CURRENT", 1);
            store->setInt("CHAPTER_CURRENT", 2);
        }
        store->setInt("AvailChapters", 1);
        // The store reads its own uncommitted writes, while another connection sees nothing of
        // them yet.
        EXPECT_EQ(store->getInt("CHAPTER_CURRENT"), 2);  // read back at once
        EXPECT_EQ(storedInt(file, "CHAPTER_CURRENT"), std::nullopt);
        EXPECT_EQ(storedInt(file, "LEVEL_CURRENT"), std::nullopt);
    }
    EXPECT_EQ(storedInt(file, "LEVEL_CURRENT"), 1);
    EXPECT_EQ(storedInt(file, "CHAPTER_CURRENT"), 2);
    EXPECT_EQ(storedInt(file, "AvailChapters"), 1);
}

TEST_F(SqlitePrefs, AKilledProcessLeavesATransactionWhollyOutOrWhollyIn) {
    ASSERT_TRUE(open());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = SqlitePreferences::open(file.string(), nullptr);
        // This write comes before the transaction and is committed by itself. Finding it
        // afterwards proves that the child got as far as writing, so the two missing keys are not
        // missing merely because it never started.
        store->setInt("done", 1);
        store->beginTransaction();
        store->setInt("LEVEL_CURRENT", 1);
        store->setInt("CHAPTER_CURRENT", 2);
        kill(getpid(), SIGKILL);  // before the commit
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(storedInt(file, "done"), 1);
    EXPECT_EQ(storedInt(file, "LEVEL_CURRENT"), std::nullopt);
    EXPECT_EQ(storedInt(file, "CHAPTER_CURRENT"), std::nullopt);
}

// Runs `body` in a child process that cannot write the store (an unprivileged user when the tests
// run as root, who may write any file); the child's exit code is the number of failed checks.
int asReader(const fs::path& folder, const fs::path& file, const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0) {
            const uid_t nobody = 65534;
            if (chown(folder.c_str(), nobody, nobody) != 0 || chown(file.c_str(), 0, 0) != 0 || setgid(nobody) != 0 ||
                setuid(nobody) != 0) {
                _exit(100);
            }
        }
        int failures = 150;
        try {
            failures = body();
        } catch (...) {
        }
        _exit(failures);  // never back into the test runner
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

TEST_F(SqlitePrefs, AReadOnlyStoreIsFoundAtStartAndTheRunKeepsItsValuesInMemory) {
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto readOnlyFolder = readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    for (const bool folderToo : {false, true}) {
        SCOPED_TRACE(folderToo ? "a read-only folder" : "a read-only file");
        const ScratchFolder place;
        fs::permissions(place.path(), fs::perms::owner_all | fs::perms::others_exec);
        const fs::path folder = place.path() / "store";
        const fs::path path = folder / "prefs.db";
        {
            auto store = SqlitePreferences::open(path.string(), nullptr);
            ASSERT_TRUE(store);
            store->setInt("LEVEL_CURRENT", 5);
        }
        fs::permissions(path, readOnly);
        const int failed = asReader(folder, path, [&] {
            if (folderToo) fs::permissions(folder, readOnlyFolder);
            std::vector<std::string> lines;
            auto store =
                SqlitePreferences::open(path.string(), [&lines](const std::string& line) { lines.push_back(line); });
            if (!store) return 50;
            int failures = 0;
            failures += linesWith(lines, "read-only") != 1;
            failures += store->getInt("LEVEL_CURRENT") != 5;
            failures += store->setInt("LEVEL_CURRENT", 6);  // not in the file
            failures += store->getInt("LEVEL_CURRENT") != 6;
            failures += store->writeHeld();
            failures += lines.size() != 1;  // no line per write
            return failures;
        });
        EXPECT_EQ(failed, 0);
        fs::permissions(folder, fs::perms::owner_all);
        EXPECT_EQ(storedInt(path, "LEVEL_CURRENT"), 5);
    }
}

// --- Reading a store without changing it ------------------------------------------------------

// Every path under the folder, with each file's size.
std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> all;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        all.push_back(entry.path().string() + (entry.is_regular_file() ? " " + std::to_string(entry.file_size()) : ""));
    }
    std::sort(all.begin(), all.end());
    return all;
}

TEST_F(SqlitePrefs, AReadOnlyListingChangesNothingOnDisk) {
    {
        auto store = open();
        store->setInt("LEVEL_CURRENT", 5);
        store->setString("NoAdsDateTime", "x");
    }
    const auto before = listing(dir.path());
    const auto entries = SqlitePreferences::readOnly(file.string());
    ASSERT_TRUE(entries) << entries.error();
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ(entries->at(0).key, "LEVEL_CURRENT");
    EXPECT_EQ(std::get<int>(entries->at(0).value), 5);
    EXPECT_EQ(listing(dir.path()), before);

    struct Case {
        const char* why;
        fs::path path;
        const char* message;
    };
    writeFile(dir.path() / "garbage.db", "not a database at all, not even close to one....");
    const Case cases[] = {
        {"missing", dir.path() / "none" / "prefs.db", "there is no store"},
        {"corrupt", dir.path() / "garbage.db", "is not a readable preferences store"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto untouched = listing(dir.path());
        const auto entries = SqlitePreferences::readOnly(c.path.string());
        ASSERT_FALSE(entries);
        EXPECT_THAT(entries.error(), HasSubstr(c.message));
        EXPECT_EQ(listing(dir.path()), untouched);
    }
}

// --- Where the file lives -------------------------------------------------------------------

class EnvironmentVariable {
public:
    explicit EnvironmentVariable(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) saved_ = value;
    }
    ~EnvironmentVariable() {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
        else
            unsetenv(name_);
    }
    void set(const char* value) {
        if (value)
            setenv(name_, value, 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(DefaultPreferencesPath, FollowsXdgDataHomeElseHome) {
    struct Row {
        const char* why;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Row table[] = {
        {"XDG_DATA_HOME wins", "/data/xdg", "/home/fish", "/data/xdg/pearlsea/prefs.db"},
        {"no XDG_DATA_HOME", nullptr, "/home/fish", "/home/fish/.local/share/pearlsea/prefs.db"},
        {"empty XDG_DATA_HOME", "", "/home/fish", "/home/fish/.local/share/pearlsea/prefs.db"},
        {"relative XDG_DATA_HOME is ignored", "data", "/home/fish", "/home/fish/.local/share/pearlsea/prefs.db"},
    };
    EnvironmentVariable xdg("XDG_DATA_HOME");
    EnvironmentVariable home("HOME");
    for (const Row& row : table) {
        xdg.set(row.xdg);
        home.set(row.home);
        EXPECT_EQ(platform::defaultPreferencesPath(), row.expected) << row.why;
    }
}

}  // namespace

namespace {

// --- A store other processes share, and one that cannot be opened at first ---------------------

using Clock = std::chrono::steady_clock;

// A clock the test moves on by hand.
struct HandClock {
    Clock::time_point now = Clock::now();
    SqlitePreferences::Clock source() {
        return [this] { return now; };
    }
    void pass(std::chrono::milliseconds time) { now += time; }
};

// Another process's change is read at the next access, whatever this store had kept.
TEST_F(SqlitePrefs, AChangeAnotherProcessMadeIsReadAtTheNextAccess) {
    struct Case {
        const char* name;
        std::function<void(Preferences&)> change;
        std::function<void(const Preferences&)> check;
    };
    const std::vector<Case> cases = {
        {"text rewritten", [](Preferences& other) { other.setString("AvailLevel", "{\"levels\":[1,20,20,0,0]}"); },
         [](const Preferences& store) { EXPECT_EQ(store.getString("AvailLevel"), "{\"levels\":[1,20,20,0,0]}"); }},
        {"int rewritten", [](Preferences& other) { other.setInt("LEVEL_CURRENT", 9); },
         [](const Preferences& store) { EXPECT_EQ(store.getInt("LEVEL_CURRENT"), 9); }},
        {"key deleted", [](Preferences& other) { other.deleteKey("LEVEL_CURRENT"); },
         [](const Preferences& store) { EXPECT_FALSE(store.hasKey("LEVEL_CURRENT")); }},
        {"key added", [](Preferences& other) { other.setInt("AvailChapters", 2); },
         [](const Preferences& store) { EXPECT_EQ(store.getInt("AvailChapters"), 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        auto store = open();
        ASSERT_TRUE(store);
        store->setString("AvailLevel", "{\"levels\":[1,0,0,0,0]}");
        store->setInt("LEVEL_CURRENT", 3);
        // Read, so that the store keeps the rows.
        (void)store->getString("AvailLevel");
        (void)store->getInt("LEVEL_CURRENT");
        (void)store->hasKey("AvailChapters");
        auto other = SqlitePreferences::open(file.string(), nullptr);
        c.change(*other);
        c.check(*store);
    }
}

// The same from a process of its own, which shares no memory with this one but the store's
// shared-memory file: its commit is seen at the next read of a kept row.
TEST_F(SqlitePrefs, ACommitOfAnotherProcessIsSeenAtTheNextRead) {
    auto store = open();
    ASSERT_TRUE(store->setInt("LEVEL_CURRENT", 3));
    EXPECT_EQ(store->getInt("LEVEL_CURRENT"), 3);
    for (const int value : {42, 43}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto other = SqlitePreferences::open(file.string(), nullptr);
            _exit(other && other->setInt("LEVEL_CURRENT", value) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(store->getInt("LEVEL_CURRENT"), value);
    }
}

// Two processes each win 150 times on one store at once; every win is counted.
// In memory where there is such a folder: the test is about the lock, not the disk's speed.
TEST_F(SqlitePrefs, ReadModifyWriteInATransactionLosesNoWriteOfAnotherProcess) {
    const ScratchFolder fast("prefs", ScratchFolder::fastPlace());
    file = fast.path() / "prefs.db";
    ASSERT_TRUE(open());
    constexpr int kWins = 150;
    std::vector<pid_t> children;
    for (int c = 0; c < 2; ++c) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto store = SqlitePreferences::open(file.string(), nullptr);
            if (!store) _exit(1);
            for (int i = 0; i < kWins; ++i) {
                const Preferences::Transaction win(*store);
                store->setInt("wins", store->getInt("wins") + 1);
            }
            _exit(store->writeHeld() ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(storedInt(file, "wins"), 2 * kWins);
}

// A value held while the store was locked lands only on what it was based on: a key another
// process changed meanwhile keeps that process's value, and the others are written.
TEST_F(SqlitePrefs, AHeldValueNeverOverwritesAnotherProcessesNewerValue) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->setString("AvailLevel", "{\"levels\":[1,4,0,0,0]}"));
    {
        WriteLock other(file);
        ASSERT_TRUE(other.held());
        EXPECT_FALSE(store->setString("AvailLevel", "{\"levels\":[1,5,0,0,0]}"));
        EXPECT_FALSE(store->setInt("LEVEL_CURRENT", 6));
    }
    auto other = SqlitePreferences::open(file.string(), nullptr);
    ASSERT_TRUE(other->setString("AvailLevel", "{\"levels\":[1,20,20,20,20,18]}"));
    EXPECT_TRUE(store->writeHeld());
    EXPECT_EQ(store->getString("AvailLevel"), "{\"levels\":[1,20,20,20,20,18]}");
    EXPECT_EQ(other->getString("AvailLevel"), "{\"levels\":[1,20,20,20,20,18]}");
    EXPECT_EQ(storedInt(file, "LEVEL_CURRENT"), 6);
    EXPECT_EQ(linesWith(log, "another program changed \"AvailLevel\""), 1u);
}

// A win: one more level in the current chapter's count.
int winIn(Preferences& store) {
    const std::string key = "count" + std::to_string(store.getInt("CHAPTER_CURRENT"));
    const int count = store.getInt(key) + 1;
    store.setInt(key, count);
    return count;
}

// A read-modify-write held while another process has the lock runs again, once the lock is free,
// on what that process stored meanwhile: neither's win is lost. The plain writes held around it
// come in their order: the chapter chosen before the win is the one it counts in, the level
// chosen after it is the one kept.
TEST_F(SqlitePrefs, AHeldReadModifyWriteRunsAgainOnWhatAnotherProcessStored) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_EQ(store->update(winIn), 1);  // chapter 0
    auto other = SqlitePreferences::open(file.string(), nullptr);
    {
        WriteLock lock(file);
        ASSERT_TRUE(lock.held());
        EXPECT_FALSE(store->setInt("CHAPTER_CURRENT", 2));
        EXPECT_EQ(store->update(winIn), 1);  // what this run sees: chapter 2 had no win
        EXPECT_FALSE(store->setInt("LEVEL_CURRENT", 7));
        EXPECT_FALSE(store->saving());
    }
    other->setInt("CHAPTER_CURRENT", 2);
    ASSERT_EQ(other->update(winIn), 1);
    ASSERT_EQ(other->update(winIn), 2);
    other->setInt("LEVEL_CURRENT", 3);

    EXPECT_TRUE(store->writeHeld());
    EXPECT_EQ(store->heldCount(), 0u);
    EXPECT_EQ(storedInt(file, "count0"), 1);
    EXPECT_EQ(storedInt(file, "count2"), 3);
    EXPECT_EQ(storedInt(file, "CHAPTER_CURRENT"), 2);
    // The level is a plain value, and the other process changed it: its value stays, as before.
    EXPECT_EQ(storedInt(file, "LEVEL_CURRENT"), 3);
    EXPECT_EQ(linesWith(log, "another program changed \"LEVEL_CURRENT\""), 1u);
    EXPECT_EQ(linesWith(log, "another program changed"), 1u);
    EXPECT_EQ(store->getInt("count2"), 3);
}

// A held read-modify-write is run again only once its writes can reach the file: a failed
// try (still locked) leaves it held as it was, and the next win builds on it.
TEST_F(SqlitePrefs, AHeldReadModifyWriteWaitsThroughFailedTriesAndTheNextOneBuildsOnIt) {
    auto store = open();
    ASSERT_TRUE(store);
    WriteLock lock(file);
    ASSERT_TRUE(lock.held());
    EXPECT_EQ(store->update(winIn), 1);
    EXPECT_FALSE(store->writeHeld());
    EXPECT_EQ(store->getInt("count0"), 1);
    EXPECT_EQ(store->update(winIn), 2);
    lock.release();
    auto other = SqlitePreferences::open(file.string(), nullptr);
    ASSERT_EQ(other->update(winIn), 1);
    EXPECT_EQ(store->update(winIn), 4);  // the held two, run again on the other's, and this one
    EXPECT_EQ(storedInt(file, "count0"), 4);
    EXPECT_EQ(store->heldCount(), 0u);
}

// A store that cannot be opened at first holds what is written, says so once, and is opened
// again (backing off) once it can be; its values then reach the file.
TEST_F(SqlitePrefs, AStoreThatCannotBeOpenedYetIsOpenedLaterAndGetsTheHeldValues) {
    writeFile(dir.path() / "plain", "a file where a folder should be");
    file = dir.path() / "plain" / "prefs.db";
    HandClock clock;
    auto store = open();
    ASSERT_TRUE(store);
    store->setClock(clock.source());
    EXPECT_FALSE(store->saving());
    EXPECT_FALSE(store->setInt("LEVEL_CURRENT", 4));
    EXPECT_EQ(store->getInt("LEVEL_CURRENT"), 4);
    store->writeHeldWhenDue();
    EXPECT_EQ(linesWith(log, "cannot take writes now"), 1u);

    fs::remove(dir.path() / "plain");
    store->writeHeldWhenDue();  // the back-off has not passed yet
    EXPECT_EQ(store->heldCount(), 1u);
    clock.pass(std::chrono::milliseconds(3000));
    store->writeHeldWhenDue();
    EXPECT_EQ(store->heldCount(), 0u);
    EXPECT_TRUE(store->saving());
    EXPECT_EQ(storedInt(file, "LEVEL_CURRENT"), 4);
    EXPECT_EQ(linesWith(log, "takes writes again; wrote the 1 value(s)"), 1u);
    EXPECT_EQ(linesWith(log, "cannot take writes now"), 1u);
}

// A store that could not be opened, and had nothing written meanwhile, is opened once it can be,
// so that what it holds is read.
TEST_F(SqlitePrefs, AStoreOpenedLateIsReadEvenWithNothingHeld) {
    {
        auto first = open();
        ASSERT_TRUE(first->setInt("LEVEL_CURRENT", 12));
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    HandClock clock;
    auto store = open();
    store->setClock(clock.source());
    EXPECT_EQ(store->getInt("LEVEL_CURRENT"), 0);
    sqlite3_close(holder);
    clock.pass(std::chrono::milliseconds(3000));
    store->writeHeldWhenDue();
    EXPECT_TRUE(store->saving());
    EXPECT_EQ(store->getInt("LEVEL_CURRENT"), 12);
    EXPECT_EQ(linesWith(log, "takes writes again"), 1u);
}

// A store another process holds exclusively at start-up: the run cannot read the player's
// progress, so what it writes meanwhile never replaces what the file has; new keys still land.
TEST_F(SqlitePrefs, AStoreLockedAtStartKeepsItsProgressAndTakesTheRunsNewKeys) {
    {
        auto first = open();
        ASSERT_TRUE(first->setString("AvailLevel", "{\"levels\":[1,20,20,0,0]}"));
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    HandClock clock;
    auto store = open();
    ASSERT_TRUE(store);
    store->setClock(clock.source());
    EXPECT_FALSE(store->saving());
    EXPECT_EQ(store->getString("AvailLevel"), "");  // cannot be read: reads as absent
    EXPECT_FALSE(store->setString("AvailLevel", "{\"levels\":[2,0,0,0,0]}"));
    // Nor is a read-modify-write made on what this run could not read run again on the file.
    store->update([](Preferences& on) { return on.setString("AvailLevel", on.getString("AvailLevel") + " "); });
    EXPECT_FALSE(store->setInt("FIRSTSTART", 1));
    sqlite3_close(holder);

    clock.pass(std::chrono::milliseconds(3000));
    store->writeHeldWhenDue();
    EXPECT_EQ(store->heldCount(), 0u);
    EXPECT_EQ(store->getString("AvailLevel"), "{\"levels\":[1,20,20,0,0]}");
    EXPECT_EQ(storedInt(file, "FIRSTSTART"), 1);
    EXPECT_EQ(linesWith(log, "another program changed \"AvailLevel\""), 1u);
}

// A store written while there was room, opened again by a later run when the disk has only a
// few bytes left: it reads its progress and takes small writes in the room it kept. A write that
// needs more room is held and said, the file keeps its last good state, and the write reaches it
// once there is room again.
TEST_F(SqlitePrefs, OnANearlyFullDiskTheStoreKeepsItsStateAndHoldsWhatDoesNotFit) {
    {
        auto first = open();
        ASSERT_TRUE(first->setString("AvailLevel", "{\"levels\":[1,7,0,0,0]}"));
        ASSERT_TRUE(first->setInt("LEVEL_CURRENT", 8));
    }
    const std::string big(300 * 1024, 'x');
    {
        pearlsea_test::TestDiskVfs disk(2048);
        HandClock clock;
        auto store = open();
        ASSERT_TRUE(store);
        store->setClock(clock.source());
        EXPECT_TRUE(store->saving());
        EXPECT_EQ(store->getString("AvailLevel"), "{\"levels\":[1,7,0,0,0]}");
        for (int level = 9; level <= 60; ++level) EXPECT_TRUE(store->setInt("LEVEL_CURRENT", level));
        EXPECT_FALSE(store->setString("big", big));
        EXPECT_FALSE(store->saving());
        EXPECT_EQ(linesWith(log, "cannot take writes now"), 1u);
        EXPECT_EQ(store->getString("big"), big);
        EXPECT_FALSE(store->setInt("LEVEL_CURRENT", 61));
        EXPECT_GT(disk.refusals(), 0);
        {
            auto reader = SqlitePreferences::open(file.string(), nullptr);
            ASSERT_TRUE(reader);
            EXPECT_EQ(reader->getInt("LEVEL_CURRENT"), 60);
            EXPECT_FALSE(reader->hasKey("big"));
        }
        disk.setBytesLeft(std::int64_t{1} << 30);
        clock.pass(std::chrono::milliseconds(3000));
        store->writeHeldWhenDue();
        EXPECT_TRUE(store->saving());
        EXPECT_EQ(linesWith(log, "takes writes again; wrote the 2 value(s)"), 1u);
    }
    auto reader = open();
    ASSERT_TRUE(reader);
    EXPECT_TRUE(asideFiles().empty());
    EXPECT_EQ(reader->getString("big"), big);
    EXPECT_EQ(reader->getInt("LEVEL_CURRENT"), 61);
    EXPECT_EQ(reader->getString("AvailLevel"), "{\"levels\":[1,7,0,0,0]}");
}

// Two processes fighting over the lock: one line when writes stop, one when they resume, and the
// rest of the fight in one line after a quiet spell, with its count.
TEST_F(SqlitePrefs, ALockFightIsSaidOncePerChangeWithTheCountAfterAQuietSpell) {
    HandClock clock;
    auto store = open();
    ASSERT_TRUE(store);
    store->setClock(clock.source());
    for (int round = 0; round < 23; ++round) {
        {
            WriteLock other(file);
            EXPECT_FALSE(store->setInt("k", round));
            EXPECT_FALSE(store->saving());
        }
        EXPECT_TRUE(store->writeHeld());
        EXPECT_TRUE(store->saving());
        clock.pass(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(linesWith(log, "cannot take writes now"), 1u);
    EXPECT_EQ(linesWith(log, "takes writes again"), 1u);
    clock.pass(std::chrono::milliseconds(2500));
    store->writeHeldWhenDue();
    ASSERT_EQ(linesWith(log, "takes writes again"), 2u);
    EXPECT_THAT(log.back(), HasSubstr("(44 changes since the last line)"));
    store->writeHeldWhenDue();
    EXPECT_EQ(log.size(), 3u);
}

}  // namespace

namespace {

// Another program's database given as the store is never changed, nor moved: the store says what
// it found and the caller plays without saving.
TEST_F(SqlitePrefs, AnotherProgramsDatabaseIsLeftExactlyAsItIs) {
    const std::pair<const char*, const char*> cases[] = {
        {"tables of its own",
         "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes VALUES (1, 'x')"},
        {"a prefs table of another layout", "CREATE TABLE prefs (name TEXT, data BLOB)"},
        {"ours beside its own",
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID;"
         " CREATE TABLE notes (body TEXT)"},
    };
    for (const auto& [why, sql] : cases) {
        SCOPED_TRACE(why);
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        log.clear();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        const std::string before = readFile(file);

        EXPECT_EQ(open(), nullptr);
        EXPECT_EQ(readFile(file), before);
        EXPECT_TRUE(asideFiles().empty());
        EXPECT_FALSE(fs::exists(file.string() + "-wal"));
        ASSERT_EQ(log.size(), 1u);
        EXPECT_THAT(log.back(), HasSubstr("is another program's database"));
        EXPECT_THAT(log.back(), HasSubstr("left exactly as it is"));
    }
}

}  // namespace
