// The preferences store kept in an SQLite file: one key one row, typed ("int", "float", "text").
// WAL journal with synchronous=FULL, and every write (or transaction of writes) is its own SQLite
// transaction, so a killed process (or a power cut) loses nothing a write had already returned
// true for. SQL text is fixed; keys and values are always bound parameters.
// Another process may share the file (a second game, a --pref run, a tool): a read gives what
// the file has now (a change made elsewhere is seen through SQLite's data_version, looked at on
// every access, or once a frame in a run that calls writeHeldWhenDue() each frame, whenever the
// journal index's header in shared memory shows a commit since the last look), and a
// transaction holds the file's write lock from its begin and reads afresh, so a win's
// read-modify-write cannot interleave with another writer's.
// A store that cannot take a write (locked by another process, read-only, full) costs at most one
// short wait (100 ms for a write, 400 ms for a transaction's lock, none once the lock has been
// refused for a second): the values are then held in memory, read back from there, and written
// with the next write or writeHeld() that the store takes. A store that cannot be opened at all holds every
// write the same way and is opened again later. Tries made once a frame back off (50 ms doubling
// to 2 s). A held read-modify-write (update()) runs again on what the file has once it can be
// written, the plain writes held around it in their order. A held plain value reaches the file
// only if the file still has what the value was based on: a key that another process changed
// meanwhile keeps that process's value (said in one line), so a stale copy never overwrites
// newer progress. The journal and shared-memory files stay between runs with the room they took,
// so a disk that filled up meanwhile still reads the store and takes small writes. The console says once when writes
// stop and once when they resume; a quick run of changes (two processes fighting over the lock) is said once more after
// a quiet spell, with the count. A file that is not a database, or fails its integrity check, is moved aside to
// "<path>.corrupt-YYYYMMDD-HHMMSS" (with its -wal/-shm files) for a person to look at, and a fresh
// store is made in its place. Another program's database (tables of its own, or a prefs table
// of another layout) is left exactly as it is: open() says so and gives no store. Reading a key
// stored with another type gives the fallback, with one
// "PREFS: ..." line per key. Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/LogSink.h"
#include "platform/core/Preferences.h"
#include "platform/core/Result.h"

namespace platform {

class SqlitePreferences final : public Preferences {
public:
    using Log = LogSink;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Null only when the file is not a store and cannot be moved aside (the reason is logged); the
    // caller then falls back to memory. A store that cannot be opened now (locked, full disk, no
    // folder) is returned holding its writes, and opened again later. Parent directories are
    // created.
    static std::unique_ptr<SqlitePreferences> open(const std::string& path, Log log);
    // Every entry of the store at `path`, read without changing anything there (no folder made, no
    // file moved, no journal left): the store is read from a copy. Fails when there is no store
    // or it cannot be read.
    static Result<std::vector<Entry>> readOnly(const std::string& path);
    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    int getInt(std::string_view key, int fallback = 0) const override;
    float getFloat(std::string_view key, float fallback = 0.0f) const override;
    std::string getString(std::string_view key, std::string_view fallback = "") const override;
    bool setInt(std::string_view key, int value) override;
    bool setFloat(std::string_view key, float value) override;
    bool setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) const override;
    bool deleteKey(std::string_view key) override;  // true also when the key was absent
    bool deleteAll() override;
    std::vector<Entry> entries() const override;
    bool beginTransaction() override;
    bool commitTransaction() override;
    bool writeHeld() override;
    void writeHeldWhenDue() override;
    bool saving() const override;

    const std::string& path() const { return path_; }
    // Values written but not yet in the file.
    std::size_t heldCount() const { return held_.size(); }
    // For tests: the time that back-off and the quiet spell between lines are measured in.
    void setClock(Clock clock) { now_ = std::move(clock); }
    // Called after each write that reached the file, so that a copy of it (the browser's
    // IndexedDB) can follow at once.
    void setOnCommitted(std::function<void()> listener) { onCommitted_ = std::move(listener); }

private:
    struct Connection;
    enum class Kind { Int, Float, Text };

    // A row as a read of it gives it back.
    struct Row {
        std::string kind;
        int type = 5;  // SQLITE_NULL, of the value
        std::int64_t integer = 0;
        double real = 0;
        std::string text;
        bool operator==(const Row&) const = default;
    };
    using Value = std::variant<int, float, std::string>;
    // A held write: the new value, or empty for a deleted key.
    using Held = std::optional<Value>;
    struct HeldWrite {
        Held value;
        // The key's row as the file had it when the value was first held (empty inner: no row);
        // empty when the file could not be read then.
        std::optional<std::optional<Row>> base;
    };

    // Once a read-modify-write is held, what is held in its order: the operations to run again,
    // and the plain writes between them.
    struct Step {
        std::function<void(Preferences&)> operation;  // null for a plain write of `key`
        std::string key;
        Held value;
    };

    void beginUpdate(std::function<void(Preferences&)> again) override;
    void endUpdate() override;
    SqlitePreferences(std::unique_ptr<Connection> connection, std::string path, Log log);
    // Why a file gives no connection; leftAsIs: the file is not a store and stays as it is, so
    // trying again later will not help.
    struct Refusal {
        std::string why;
        bool leftAsIs = false;
    };
    static Result<std::unique_ptr<Connection>, Refusal> connect(const std::string& path, const Log& log);
    // The held write of a key, or null when the file has the last word.
    const Held* held(std::string_view key) const;
    template <class T>
    T heldOr(const Held& value, T fallback) const;
    bool hold(std::string_view key, Held value);
    bool writeOne(const std::string& key, const Held& value);
    // Inside a write transaction already begun: drops the held values another process has
    // overtaken, then writes the rest; false when the file cannot be read or written.
    bool dropChangedElsewhere();
    bool writeHeldLocked();
    // Under the write lock: runs the held steps again on what the file has now, into held_.
    bool replay(std::vector<std::string>& overtaken);
    // Under the write lock: writes what is held and commits; on failure all stays held as it was.
    bool commitHeldLocked();
    bool writeHeldWaiting(int waitMs);
    void noteStep(std::string_view key, const Held& value);
    // Whether another process changed a key since a value held for it was based on it.
    static bool overtaken(const std::optional<Row>& now, const std::optional<std::optional<Row>>& base,
                          const std::optional<Row>& ours);
    void reportOvertaken(const std::vector<std::string>& keys);
    bool commitHeld(bool written);
    bool reopen();
    void noteHolding(const std::string& why);
    void noteWritten(std::size_t count);
    void sayStateIfDue(bool catchingUp);
    void noteReadOnly();
    // Forgets the kept rows when another process has changed the file since the last look.
    void refresh(bool always = false) const;
    // The key's row as the file has it: kept, or read and then kept. Null when there is none or
    // it cannot be read (said on the console).
    const Row* row(std::string_view key) const;
    // The key's row read from the file itself; empty when it cannot be read.
    std::optional<std::optional<Row>> fileRow(std::string_view key) const;
    static std::optional<Row> rowOf(const Held& value);
    void keepWritten();
    // Hands the key's row to read; false when the key is absent, holds another type, or cannot
    // be read.
    template <class Read>
    bool lookup(std::string_view key, Kind wanted, Read&& read) const;
    void noteMismatch(std::string_view key, const std::string& what) const;
    void report(LogLevel level, std::string_view text) const;

    std::unique_ptr<Connection> db_;
    std::string path_;
    Log log_;
    mutable std::set<std::string, std::less<>> mismatchReported_;
    std::map<std::string, HeldWrite, std::less<>> held_;
    std::vector<Step> steps_;                  // empty until a read-modify-write is held
    std::function<void(Preferences&)> again_;  // of the outermost open update
    int updateDepth_ = 0;
    bool replaying_ = false;
    int depth_ = 0;          // open transaction scopes
    bool locked_ = false;    // the outermost scope holds the file's write lock
    bool holding_ = false;   // the last attempt was refused: further attempts do not wait
    bool readOnly_ = false;  // opened read-only: nothing is ever written
    mutable std::int64_t dataVersion_ = -1;
    bool framed_ = false;  // writeHeldWhenDue() is called once a frame
    mutable bool lookedThisFrame_ = false;

    Clock now_;
    using Time = std::chrono::steady_clock::time_point;
    Time nextTry_{};
    Time holdingSince_{};
    int failedTries_ = 0;
    std::string why_;           // of the last refusal
    bool saidHolding_ = false;  // what the console last said
    int unsaidChanges_ = 0;     // changes between holding and writing since the last line
    int linesThisSpell_ = 0;
    Time lastLine_{};
    bool anyLine_ = false;
    std::size_t writtenUnsaid_ = 0;  // values written since the console said writes stopped
    std::function<void()> onCommitted_;
};

// $XDG_DATA_HOME/pearlsea/prefs.db, else ~/.local/share/pearlsea/prefs.db.
std::string defaultPreferencesPath();

}  // namespace platform
