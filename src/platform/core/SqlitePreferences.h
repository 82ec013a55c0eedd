// The preferences store kept in an SQLite file: one key one row, typed ("int", "float", "text").
// WAL journal with synchronous=FULL, and every write (or transaction of writes) is its own SQLite
// transaction, so a killed process (or a power cut) loses nothing a write had already returned
// true for. SQL text is fixed; keys and values are always bound parameters.
// A store that cannot take a write (locked by another process, read-only, full) costs at most one
// short wait: the values are then held in memory, read back from there, and written with the next
// write or writeHeld() that the store takes; one line says so, and one when they are written.
// A file that is not a database, or fails its integrity check, is moved aside to
// "<path>.corrupt-YYYYMMDD-HHMMSS" (with its -wal/-shm files) for a person to look at, and a fresh
// store is made in its place. Reading a key stored with another type gives the fallback, with one
// "PREFS: ..." line per key. Main thread only.
// A row read or written through the store is kept in memory and later reads of it are answered
// from there (this process is the file's only writer); a write still goes to the file first, and
// only one the file took changes what is kept.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "platform/core/Preferences.h"

namespace platform {

class SqlitePreferences final : public Preferences {
public:
    using Log = std::function<void(const std::string&)>;

    // Null only when not even a fresh store can be made at the path (the reason is logged); the
    // caller then falls back to memory. Parent directories are created.
    static std::unique_ptr<SqlitePreferences> open(const std::string& path, Log log);
    // Every entry of the store at `path`, read without changing anything there (no folder made, no
    // file moved, no journal left): the store is read from a copy. Empty with `why` filled when
    // there is no store or it cannot be read.
    static std::optional<std::vector<Entry>> readOnly(const std::string& path, std::string& why);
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

    const std::string& path() const { return path_; }
    // Values written but not yet in the file.
    std::size_t heldCount() const { return held_.size(); }

private:
    struct Connection;
    struct Row;
    enum class Kind { Int, Float, Text };

    using Value = std::variant<int, float, std::string>;
    // A held write: the new value, or empty for a deleted key.
    using Held = std::optional<Value>;

    SqlitePreferences(std::unique_ptr<Connection> connection, std::string path, Log log);
    // The held write of a key, or null when the file has the last word.
    const Held* held(std::string_view key) const;
    template <class T>
    T heldOr(const Held& value, T fallback) const;
    bool hold(std::string_view key, Held value);
    bool writeOne(const std::string& key, const Held& value);
    void noteHolding(const std::string& why);
    void noteReadOnly();
    // The key's row as the file has it: kept, or read and then kept. Null when there is none or
    // it cannot be read (said on the console).
    const Row* row(std::string_view key) const;
    void keepWritten();
    // Hands the key's row to read; false when the key is absent, holds another type, or cannot
    // be read.
    template <class Read>
    bool lookup(std::string_view key, Kind wanted, Read&& read) const;
    void noteMismatch(std::string_view key, const std::string& what) const;
    void report(const std::string& line) const;

    std::unique_ptr<Connection> db_;
    std::string path_;
    Log log_;
    mutable std::set<std::string, std::less<>> mismatchReported_;
    std::map<std::string, Held, std::less<>> held_;
    int depth_ = 0;         // open transaction scopes
    bool holding_ = false;  // the last attempt was refused: further attempts do not wait
    bool readOnly_ = false; // opened read-only: nothing is ever written
};

// $XDG_DATA_HOME/pearlsea/prefs.db, else ~/.local/share/pearlsea/prefs.db.
std::string defaultPreferencesPath();

}  // namespace platform
