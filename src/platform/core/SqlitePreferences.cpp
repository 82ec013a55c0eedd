#include "platform/core/SqlitePreferences.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/DirectorySync.h"
#include "platform/core/LocalDateTime.h"
#include "platform/core/ReadingCopy.h"

namespace platform {
namespace {

// The v2 close also accepts a connection that still has statements, and closes it once the last of
// them is finalized.
struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'text')),"
    " value"
    ") WITHOUT ROWID";
constexpr const char* kSelect = "SELECT kind, value FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";
// The one wait a locked store may cost; once a write was refused, later attempts do not wait.
constexpr int kShortWaitMs = 100;
// A transaction (a win) waits longer for another process's commit, unless the lock has been
// refused for a while already: a holder that keeps it is not waited for on every win.
constexpr int kTransactionWaitMs = 400;
constexpr std::chrono::milliseconds kLongRefusal{1000};
// Tries made once a frame after a refusal: the first after 50 ms, then twice as long each time.
constexpr std::chrono::milliseconds kFirstBackOff{50};
constexpr std::chrono::milliseconds kLongestBackOff{2000};
// The journal (WAL) is folded into the file every this many pages, and keeps room on disk for
// twice as many, so that its writes do not need more of a nearly full disk.
constexpr int kCheckpointPages = 32;
constexpr off_t kJournalRoom = 2 * kCheckpointPages * (4096 + 24) + 32;
// After a line about writes stopping and one about them resuming, further changes wait this long
// and are then said in one line with their count.
constexpr std::chrono::milliseconds kQuietSpell{2000};

// A use of a prepared statement: resets it and drops its bindings when the use ends.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        // A select left standing on a row would keep its read transaction open, so the reset
        // matters for reads as well as for the next use.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement_;
};

int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // A null data pointer would bind SQL NULL instead of the empty text.
    const char* data = text.data() ? text.data() : "";
    // SQLITE_STATIC makes SQLite keep the pointer instead of a copy: the text must outlive the
    // binding, which a StatementUse in the caller ends.
    return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// The view points into the statement and holds only until its next step or reset, so callers copy
// what they keep. NULL gives an empty view.
std::string_view columnText(sqlite3_stmt* statement, int index) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
    if (!text) return {};
    // Asked for after the text, because fetching the text may convert the value and change its
    // byte count.
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement, index))};
}

struct Store {
    Db db;
    Statement select, upsert, remove, removeAll, begin, commit, rollback, dataVersion;
};

// Steps a statement that gives no rows, and makes it ready for the next use.
int stepOnce(sqlite3_stmt* statement) {
    const StatementUse use(statement);
    return sqlite3_step(statement);
}

// Foreign: a database of another program, which is never changed nor moved.
enum class OpenFailure { CannotOpen, Unreadable, Foreign };

// Why an open gave no store, and whether the file itself is at fault.
struct OpenRefusal {
    OpenFailure failure = OpenFailure::CannotOpen;
    std::string why;
};
using Attempt = Result<Store, OpenRefusal>;

bool fileAtFault(int code) {
    // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
    // 0xff = 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

Failure<OpenRefusal> failed(sqlite3* db, int code) {
    return fail(OpenRefusal{fileAtFault(code) ? OpenFailure::Unreadable : OpenFailure::CannotOpen,
                            db ? sqlite3_errmsg(db) : sqlite3_errstr(code)});
}

Failure<OpenRefusal> foreign(std::string what) { return fail(OpenRefusal{OpenFailure::Foreign, std::move(what)}); }

// Runs a statement and keeps the first column of its first row.
int firstValue(sqlite3* db, const char* sql, std::string& value) {
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    const Statement statement(raw);
    if (code != SQLITE_OK) return code;
    bool first = true;
    // Steps on to the end although only the first row is kept, so that an error after that row is
    // still returned.
    while ((code = sqlite3_step(raw)) == SQLITE_ROW) {
        if (first) value = std::string(columnText(raw, 0));
        first = false;
    }
    // With a normal end turned into SQLITE_OK, which is 0, callers can treat a nonzero result as
    // failure.
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

// The path as an SQLite file URI.
std::string fileUri(const std::string& path) {
    std::string uri = "file:";
    for (const char c : path) {
        // In a URI these would start an escape, the query or the fragment: "a?b.db" becomes
        // "file:a%3Fb.db".
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri;
}

// The journal and shared-memory files stay when the store closes, with the room they took: given
// back, a nearly full disk would be full by the next run, and the store could not even be read
// (reading a WAL store needs its shared-memory file). The journal's room is taken at once while
// there is some; a disk too full for it runs on with what there is.
void keepJournalRoom(sqlite3* db, const std::string& path) {
    int persist = 1;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    std::string ignored;
    firstValue(db, "SELECT count(*) FROM prefs", ignored);  // opens the journal
    const int fd = ::open((path + "-wal").c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && status.st_size < kJournalRoom) (void)::posix_fallocate(fd, 0, kJournalRoom);
    ::close(fd);
}

enum class Access { ReadWrite, Immutable };

// Immutable: for a store in a folder nothing may be written to, where SQLite cannot even make the
// files it needs to read a WAL store; it is read as it is on disk.
Attempt tryOpen(const std::string& path, Access access = Access::ReadWrite) {
    const bool immutable = access == Access::Immutable;
    sqlite3* raw = nullptr;
    const int opened = immutable
                           ? sqlite3_open_v2((fileUri(path) + "?immutable=1").c_str(), &raw,
                                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                           : sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw);
    if (opened != SQLITE_OK) return failed(db.get(), opened);
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kShortWaitMs);
    // Closing must not fold a journal into a file that turns out to be unreadable.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Nothing is written until the file is known to be ours, so a file moved aside is kept as
    // it was found.
    std::string integrity;
    if (const int code = firstValue(db.get(), "PRAGMA integrity_check", integrity)) {
        return failed(db.get(), code);
    }
    if (integrity != "ok") return fail(OpenRefusal{OpenFailure::Unreadable, "integrity check: " + integrity});
    // A database with other tables, or a prefs table of another layout, is another program's:
    // nothing is added to it.
    std::string others;
    if (const int code = firstValue(db.get(),
                                    "SELECT group_concat(name, ', ') FROM sqlite_master WHERE type = 'table'"
                                    " AND name <> 'prefs'",
                                    others)) {
        return failed(db.get(), code);
    }
    if (!others.empty()) return foreign("it has the tables " + others);
    if (const int code = immutable ? SQLITE_OK : sqlite3_exec(db.get(), kCreateTable, nullptr, nullptr, nullptr)) {
        return failed(db.get(), code);
    }
    Store store;
    const std::pair<Statement*, const char*> statements[] = {
        {&store.select, kSelect},          {&store.upsert, kUpsert},
        {&store.remove, kDelete},          {&store.removeAll, kDeleteAll},
        {&store.begin, "BEGIN IMMEDIATE"}, {&store.commit, "COMMIT"},
        {&store.rollback, "ROLLBACK"},     {&store.dataVersion, "PRAGMA data_version"}};
    for (const auto& [statement, sql] : statements) {
        sqlite3_stmt* prepared = nullptr;
        const int code = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        statement->reset(prepared);
        if (code != SQLITE_OK) {
            if ((code & 0xff) == SQLITE_ERROR) return foreign("its prefs table has another layout");
            return failed(db.get(), code);
        }
    }
    std::string ignored;
    if (immutable) {
        store.db = std::move(db);
        return store;
    }
    if (const int code = firstValue(db.get(), "PRAGMA journal_mode = WAL", ignored)) {
        return failed(db.get(), code);
    }
    if (const int code = firstValue(db.get(), "PRAGMA synchronous = FULL", ignored)) {
        return failed(db.get(), code);
    }
    firstValue(db.get(), ("PRAGMA wal_autocheckpoint = " + std::to_string(kCheckpointPages)).c_str(), ignored);
    // The table's kind check stays in the file for every other writer; this connection binds only
    // the three kinds, and SQLite tests an IN list of three against a table it builds and drops
    // on every write (most of a write's cost).
    firstValue(db.get(), "PRAGMA ignore_check_constraints = ON", ignored);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    keepJournalRoom(db.get(), path);
    store.db = std::move(db);
    return store;
}

std::string stamp(const LocalDateTime& moment) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", moment.year(), moment.month(), moment.day(),
                  moment.hour(), moment.minute(), moment.second());
    return text;
}

// Moves the file and its journal files to a free "<path>.corrupt-<stamp>" name. A journal file
// left behind would be replayed into the fresh store, so failing to move one fails the move.
Result<std::string> moveAside(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string base = path + ".corrupt-" + stamp(LocalDateTime::systemNow());
    std::string aside = base;
    std::error_code error;
    for (int n = 2; fs::exists(aside, error) || fs::exists(aside + "-wal", error); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string from = path + suffix;
        if (!fs::exists(from, error)) continue;
        fs::rename(from, aside + suffix, error);
        if (error) return fail("cannot move " + from + ": " + error.message());
    }
    // The renames, and the fresh store made next, are only durable with the folder synced.
    syncDirectory(fs::path(path).parent_path());
    return aside;
}

// The values of Kind index this list, so its order must follow that enum. The names are stored in
// the file and must also match the CHECK in kCreateTable.
const char* kindName(int kind) {
    constexpr const char* names[] = {"int", "float", "text"};
    return names[kind];
}

}  // namespace

// The header of the journal's index in shared memory, as it was when data_version was last
// looked at. Every commit, by any process, writes a new one.
using JournalHeader = std::array<unsigned char, 48>;

struct SqlitePreferences::Connection {
    Store store;
    // Rows read or written, by key; empty for a key the file does not have.
    std::map<std::string, std::optional<Row>, std::less<>> rows;
    std::optional<JournalHeader> header;
};

namespace {

// The journal index's header as it is now; empty when the index is not mapped (no read yet, or a
// store read as immutable).
std::optional<JournalHeader> journalHeader(sqlite3* db) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods ||
        file->pMethods->iVersion < 2 || !file->pMethods->xShmMap) {
        return std::nullopt;
    }
    void volatile* region = nullptr;
    constexpr int kIndexPage = 32768;  // SQLite's size of a journal index region
    if (file->pMethods->xShmMap(file, 0, kIndexPage, 0, &region) != SQLITE_OK || !region) return std::nullopt;
    JournalHeader header{};
    const auto* bytes = static_cast<const volatile unsigned char*>(region);
    for (std::size_t i = 0; i < header.size(); ++i) header[i] = bytes[i];
    return header;
}

}  // namespace

auto SqlitePreferences::connect(const std::string& path, const Log& log)
    -> Result<std::unique_ptr<Connection>, Refusal> {
    const auto say = [&log](LogLevel level, std::string_view text) { log(level, tag::prefs, text); };
    const std::filesystem::path file(path);
    if (file.has_parent_path()) {
        const auto folder = createDirectoriesSynced(file.parent_path());
        if (!folder) say(LogLevel::warning, folder.error());
    }

    Attempt attempt = tryOpen(path);
    if (!attempt && attempt.error().failure == OpenFailure::Foreign) {
        say(LogLevel::warning, path + " is another program's database (" + attempt.error().why +
                                   "); it is left exactly as it is, and nothing is saved there");
        return fail(Refusal{attempt.error().why, true});
    }
    if (!attempt && attempt.error().failure == OpenFailure::Unreadable) {
        const auto aside = moveAside(path);
        if (!aside) {
            say(LogLevel::error, path + " is not a readable preferences store (" + attempt.error().why +
                                     ") and was left as it is: " + aside.error());
            return fail(Refusal{attempt.error().why, true});
        }
        say(LogLevel::warning, path + " is not a readable preferences store (" + attempt.error().why +
                                   "); moved it to " + *aside + " and started a fresh store");
        attempt = tryOpen(path);
    }
    // A store this user may not write (or whose folder they may not write) is still read.
    std::error_code error;
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
    const bool writable = ::access(path.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK) == 0;
    if (!attempt && !writable && std::filesystem::is_regular_file(path, error)) {
        Attempt readable = tryOpen(path, Access::Immutable);
        if (readable) attempt = std::move(readable);
    }
    if (!attempt) return fail(Refusal{attempt.error().why, false});
    return std::make_unique<Connection>(Connection{std::move(attempt).value(), {}, {}});
}

std::unique_ptr<SqlitePreferences> SqlitePreferences::open(const std::string& path, Log log) {
    auto connection = connect(path, log);
    if (!connection && connection.error().leftAsIs) return nullptr;
    const std::string why = connection ? std::string() : connection.error().why;
    std::unique_ptr<SqlitePreferences> store(
        new SqlitePreferences(std::move(connection).valueOr(nullptr), path, std::move(log)));
    if (!store->db_) {
        store->failedTries_ = 1;
        store->nextTry_ = store->now_() + kFirstBackOff;
        store->noteHolding("cannot open it: " + why);
    } else if (sqlite3_db_readonly(store->db_->store.db.get(), "main") == 1) {
        store->noteReadOnly();
    }
    return store;
}

SqlitePreferences::SqlitePreferences(std::unique_ptr<Connection> connection, std::string path, Log log)
    : db_(std::move(connection)),
      path_(std::move(path)),
      log_(std::move(log)),
      now_([] { return std::chrono::steady_clock::now(); }) {}

SqlitePreferences::~SqlitePreferences() {
    // Whoever receives the lines may be gone already: the last word goes to standard error.
    log_ = nullptr;
    if (locked_) stepOnce(db_->store.rollback.get());
    locked_ = false;
    depth_ = 0;
    updateDepth_ = 0;
    again_ = nullptr;
    if (!held_.empty() && !db_) reopen();
    if (!held_.empty() && !writeHeld()) {
        const std::string lost = std::to_string(held_.size()) + " value(s) could not be written to " + path_ +
                                 " before the end and are lost";
        std::fprintf(stderr, "%s\n", tag::prefs.written(lost).c_str());
    }
}

// A store that could not be opened is tried again; what it has is read afresh from then on.
bool SqlitePreferences::reopen() {
    auto connection = connect(path_, log_);
    if (!connection) {
        const Refusal& refusal = connection.error();
        noteHolding(refusal.leftAsIs ? "it is not a readable preferences store" : "cannot open it: " + refusal.why);
        return false;
    }
    db_ = std::move(connection).value();
    dataVersion_ = -1;
    if (sqlite3_db_readonly(db_->store.db.get(), "main") == 1) {
        noteReadOnly();
        return false;
    }
    // With nothing held, being open is all there was to wait for.
    if (held_.empty()) noteWritten(0);
    return true;
}

void SqlitePreferences::noteReadOnly() {
    holding_ = true;
    readOnly_ = true;
    saidHolding_ = true;
    report(LogLevel::warning, path_ + " is read-only: changes are kept in memory for this run only");
}

void SqlitePreferences::noteHolding(const std::string& why) {
    why_ = why;
    if (holding_) return;
    holding_ = true;
    holdingSince_ = now_();
    ++unsaidChanges_;
    sayStateIfDue(false);
}

void SqlitePreferences::noteWritten(std::size_t count) {
    failedTries_ = 0;
    // Only values that waited count: those written while the store took writes were never held.
    if (!holding_) return;
    writtenUnsaid_ += count;
    holding_ = false;
    ++unsaidChanges_;
    sayStateIfDue(false);
}

// The first stop and the resume after it are said at once; a change after those two waits for a
// quiet spell and is then said with how many changes there were.
void SqlitePreferences::sayStateIfDue(bool catchingUp) {
    if (unsaidChanges_ == 0 || readOnly_) return;
    const Time now = now_();
    if (anyLine_ && now - lastLine_ >= kQuietSpell) linesThisSpell_ = 0;
    const bool atOnce = !catchingUp && unsaidChanges_ == 1 && linesThisSpell_ < 2 && saidHolding_ != holding_;
    const bool quietAgain = anyLine_ && now - lastLine_ >= kQuietSpell;
    if (!atOnce && !quietAgain) return;
    const std::string changes =
        unsaidChanges_ > 1 ? " (" + std::to_string(unsaidChanges_) + " changes since the last line)" : "";
    if (holding_) {
        report(LogLevel::warning, path_ + " cannot take writes now (" + why_ +
                                      "); keeping the values in memory and writing them once it can" + changes);
    } else {
        report(LogLevel::info, path_ + " takes writes again; wrote the " + std::to_string(writtenUnsaid_) +
                                   " value(s) kept in memory" + changes);
        writtenUnsaid_ = 0;
    }
    saidHolding_ = holding_;
    unsaidChanges_ = 0;
    ++linesThisSpell_;
    lastLine_ = now;
    anyLine_ = true;
}

// A game run driving writeHeldWhenDue looks once a frame; without frames every access looks,
// for about 0.1 us while nothing was committed (data_version's step costs about 3 us).
void SqlitePreferences::refresh(bool always) const {
    if (!db_ || (framed_ && lookedThisFrame_ && !always)) return;
    lookedThisFrame_ = true;
    // Reading the index header costs a few nanoseconds, data_version a read transaction: while the
    // header is as at the last look, no process has committed since.
    const auto header = journalHeader(db_->store.db.get());
    if (!always && header && header == db_->header) return;
    db_->header = header;
    sqlite3_stmt* statement = db_->store.dataVersion.get();
    const StatementUse use(statement);
    if (sqlite3_step(statement) != SQLITE_ROW) return;
    const std::int64_t version = sqlite3_column_int64(statement, 0);
    if (version != dataVersion_) {
        // Another process has committed since the last look: the kept rows may be stale.
        if (dataVersion_ != -1) db_->rows.clear();
        dataVersion_ = version;
    }
}

const SqlitePreferences::Held* SqlitePreferences::held(std::string_view key) const {
    const auto found = held_.find(key);
    return found == held_.end() ? nullptr : &found->second.value;
}

// A waiting deletion and a waiting value of another type both read as the fallback, just as they
// will once written.
template <class T>
T SqlitePreferences::heldOr(const Held& value, T fallback) const {
    if (!value) return fallback;
    const T* typed = std::get_if<T>(&*value);
    return typed ? *typed : fallback;
}

bool SqlitePreferences::hold(std::string_view key, Held value) {
    noteStep(key, value);
    const auto found = held_.find(key);
    if (found == held_.end()) {
        // What the value was based on, as this process last saw it, so that it is only written
        // over that.
        std::optional<std::optional<Row>> base;
        if (db_) {
            if (const auto kept = db_->rows.find(key); kept != db_->rows.end())
                base = kept->second;
            else
                base = fileRow(key);
        }
        held_.emplace(std::string(key), HeldWrite{std::move(value), std::move(base)});
    } else {
        found->second.value = std::move(value);
    }
    // Inside a transaction the value waits for the commit; the store has not refused it.
    return depth_ > 0 || writeHeld();
}

bool SqlitePreferences::writeOne(const std::string& key, const Held& value) {
    if (!value) {
        sqlite3_stmt* statement = db_->store.remove.get();
        const StatementUse use(statement);
        int code = bindText(statement, 1, key);
        if (code == SQLITE_OK) code = sqlite3_step(statement);
        return code == SQLITE_DONE;
    }
    sqlite3_stmt* statement = db_->store.upsert.get();
    const StatementUse use(statement);
    const Kind kind = std::holds_alternative<int>(*value)     ? Kind::Int
                      : std::holds_alternative<float>(*value) ? Kind::Float
                                                              : Kind::Text;
    int code = bindText(statement, 1, key);
    if (code == SQLITE_OK) code = bindText(statement, 2, kindName(static_cast<int>(kind)));
    if (code == SQLITE_OK) {
        if (const int* number = std::get_if<int>(&*value)) {
            code = sqlite3_bind_int64(statement, 3, *number);
        } else if (const float* real = std::get_if<float>(&*value)) {
            // SQLite keeps a NaN as NULL.
            code = std::isnan(*real) ? sqlite3_bind_null(statement, 3)
                                     : sqlite3_bind_double(statement, 3, static_cast<double>(*real));
        } else {
            code = bindText(statement, 3, std::get<std::string>(*value));
        }
    }
    if (code == SQLITE_OK) code = sqlite3_step(statement);
    return code == SQLITE_DONE;
}

// Under the write lock, so what the file has now is what the values land on. A key whose row
// another process changed since the value was based on it keeps that process's row. False when
// the file cannot be read.
bool SqlitePreferences::dropChangedElsewhere() {
    std::vector<std::string> kept;
    for (auto entry = held_.begin(); entry != held_.end();) {
        const auto& [key, write] = *entry;
        const auto now = fileRow(key);
        if (!now) return false;
        if (!overtaken(*now, write.base, rowOf(write.value))) {
            ++entry;
            continue;
        }
        kept.push_back(key);
        db_->rows.insert_or_assign(key, *now);
        entry = held_.erase(entry);
    }
    reportOvertaken(kept);
    return true;
}

bool SqlitePreferences::overtaken(const std::optional<Row>& now, const std::optional<std::optional<Row>>& base,
                                  const std::optional<Row>& ours) {
    return base ? now != *base && now != ours : now.has_value() && now != ours;
}

void SqlitePreferences::reportOvertaken(const std::vector<std::string>& keys) {
    if (keys.empty()) return;
    std::string list;
    for (const std::string& key : keys) list += (list.empty() ? "\"" : ", \"") + key + "\"";
    report(LogLevel::warning, "another program changed " + list + " in " + path_ +
                                  " while this run held its own value; kept the stored value");
}

// Each held read-modify-write runs again on what the file has now, so it builds on what another
// process wrote meanwhile; a plain write lands as a held value does, only on what it was based on.
bool SqlitePreferences::replay(std::vector<std::string>& overtakenKeys) {
    refresh(true);
    const auto before = std::exchange(held_, {});
    const auto steps = std::exchange(steps_, {});
    replaying_ = true;
    ++depth_;
    bool readable = true;
    for (const Step& step : steps) {
        if (step.operation) {
            step.operation(*this);
            continue;
        }
        if (held_.find(step.key) == held_.end()) {
            const auto now = fileRow(step.key);
            if (!now) {
                readable = false;
                break;
            }
            const auto found = before.find(step.key);
            const auto base = found == before.end() ? std::nullopt : found->second.base;
            if (overtaken(*now, base, rowOf(step.value))) {
                overtakenKeys.push_back(step.key);
                db_->rows.insert_or_assign(step.key, *now);
                continue;
            }
        }
        hold(step.key, step.value);
    }
    --depth_;
    replaying_ = false;
    return readable;
}

bool SqlitePreferences::commitHeldLocked() {
    if (steps_.empty()) return commitHeld(writeHeldLocked());
    const auto held = held_;
    const auto steps = steps_;
    std::vector<std::string> overtakenKeys;
    bool written = replay(overtakenKeys);
    for (const auto& [key, write] : held_)
        if (written) written = writeOne(key, write.value);
    if (commitHeld(written)) {
        reportOvertaken(overtakenKeys);
        return true;
    }
    held_ = held;
    steps_ = steps;
    return false;
}

bool SqlitePreferences::writeHeldWaiting(int waitMs) {
    sqlite3_busy_timeout(db_->store.db.get(), waitMs);
    if (stepOnce(db_->store.begin.get()) != SQLITE_DONE) return commitHeld(false);
    return commitHeldLocked();
}

// A plain write made while a read-modify-write is held comes after it when that runs again.
void SqlitePreferences::noteStep(std::string_view key, const Held& value) {
    if (steps_.empty() || updateDepth_ > 0 || replaying_) return;
    if (!steps_.back().operation && steps_.back().key == key) {
        steps_.back().value = value;
        return;
    }
    steps_.push_back(Step{nullptr, std::string(key), value});
}

// The outermost read-modify-write is kept to run again when its writes cannot reach the file now.
void SqlitePreferences::beginUpdate(std::function<void(Preferences&)> again) {
    const bool outermost = updateDepth_++ == 0 && depth_ == 0 && !replaying_;
    beginTransaction();
    // A store never opened has not been read: what this runs on is not the player's progress, and
    // its values are held as plain ones, never laid over progress this run did not see.
    if (!outermost || readOnly_ || !db_) return;
    if (locked_) {
        again_ = std::move(again);
        return;
    }
    // It runs now on what this run holds and has read, and again once the file can be written;
    // what was held before it comes first then.
    if (steps_.empty())
        for (const auto& [key, write] : held_) steps_.push_back(Step{nullptr, key, write.value});
    steps_.push_back(Step{std::move(again), {}, {}});
}

void SqlitePreferences::endUpdate() {
    if (updateDepth_ > 0) --updateDepth_;
    if (updateDepth_ > 0 || !again_) {
        commitTransaction();
        return;
    }
    auto again = std::exchange(again_, nullptr);
    if (!commitTransaction() && !held_.empty()) steps_.push_back(Step{std::move(again), {}, {}});
}

bool SqlitePreferences::writeHeldLocked() {
    if (!dropChangedElsewhere()) return false;
    for (const auto& [key, write] : held_)
        if (!writeOne(key, write.value)) return false;
    return true;
}

bool SqlitePreferences::writeHeld() {
    if (held_.empty() && steps_.empty()) return true;
    if (depth_ > 0 || readOnly_) return false;
    if (!db_ && (now_() < nextTry_ || !reopen())) return false;
    return writeHeldWaiting(holding_ ? 0 : kShortWaitMs);
}

// Ends the open transaction: commits what it wrote, or on any failure rolls it back and keeps
// holding the values (said once).
bool SqlitePreferences::commitHeld(bool written) {
    sqlite3* db = db_->store.db.get();
    if (written) written = stepOnce(db_->store.commit.get()) == SQLITE_DONE;
    if (!written) {
        const std::string why = sqlite3_errmsg(db);
        if (!sqlite3_get_autocommit(db)) stepOnce(db_->store.rollback.get());
        noteHolding(why);
        return false;
    }
    keepWritten();
    if (onCommitted_) onCommitted_();
    return true;
}

void SqlitePreferences::writeHeldWhenDue() {
    framed_ = true;
    lookedThisFrame_ = false;
    sayStateIfDue(true);
    // A store not yet open is opened also when nothing waits, so that reads get the file's values.
    if ((held_.empty() && steps_.empty() && db_) || depth_ > 0 || readOnly_) return;
    const Time now = now_();
    if (now < nextTry_) return;
    if (!db_ && held_.empty() ? reopen() : writeHeld()) return;
    const auto backOff =
        std::min<std::chrono::milliseconds>(kFirstBackOff * (1 << std::min(failedTries_, 6)), kLongestBackOff);
    ++failedTries_;
    nextTry_ = now + backOff;
}

bool SqlitePreferences::saving() const { return db_ && !holding_ && !readOnly_; }

std::optional<SqlitePreferences::Row> SqlitePreferences::rowOf(const Held& value) {
    if (!value) return std::nullopt;
    Row row;
    if (const int* number = std::get_if<int>(&*value)) {
        row.kind = kindName(static_cast<int>(Kind::Int));
        row.type = SQLITE_INTEGER;
        row.integer = *number;
    } else if (const float* real = std::get_if<float>(&*value)) {
        row.kind = kindName(static_cast<int>(Kind::Float));
        row.type = std::isnan(*real) ? SQLITE_NULL : SQLITE_FLOAT;  // as writeOne binds it
        row.real = std::isnan(*real) ? 0.0 : static_cast<double>(*real);
    } else {
        row.kind = kindName(static_cast<int>(Kind::Text));
        row.type = SQLITE_TEXT;
        row.text = std::get<std::string>(*value);
    }
    return row;
}

// The held values are in the file now: they are what reading them gives, and a later mismatch
// on their keys is news again.
void SqlitePreferences::keepWritten() {
    for (const auto& [key, write] : held_) {
        db_->rows.insert_or_assign(key, rowOf(write.value));
        if (const auto found = mismatchReported_.find(key); found != mismatchReported_.end())
            mismatchReported_.erase(found);
    }
    const std::size_t count = held_.size();
    held_.clear();
    steps_.clear();
    noteWritten(count);
}

// The outermost scope takes the file's write lock, so that what it reads and what it writes
// are one step for every other process; when the lock cannot be had its writes are held.
bool SqlitePreferences::beginTransaction() {
    if (depth_++ > 0 || readOnly_ || !db_) return true;
    sqlite3* db = db_->store.db.get();
    const bool longRefused = holding_ && now_() - holdingSince_ >= kLongRefusal;
    const int waitMs = longRefused ? 0 : kTransactionWaitMs;
    // What this scope reads is the file's: what was held from before reaches the file first (or
    // gives way to another process's newer value), not after being built on.
    if ((!held_.empty() || !steps_.empty()) && !writeHeldWaiting(waitMs)) return true;
    sqlite3_busy_timeout(db, waitMs);
    if (stepOnce(db_->store.begin.get()) != SQLITE_DONE) {
        noteHolding(sqlite3_errmsg(db));
        return true;
    }
    locked_ = true;
    refresh(true);
    return true;
}

bool SqlitePreferences::commitTransaction() {
    if (depth_ > 0) --depth_;
    if (depth_ > 0) return true;
    if (!locked_) return writeHeld();
    locked_ = false;
    return commitHeld(writeHeldLocked());
}

void SqlitePreferences::report(LogLevel level, std::string_view text) const { log_(level, tag::prefs, text); }

void SqlitePreferences::noteMismatch(std::string_view key, const std::string& what) const {
    if (mismatchReported_.find(key) != mismatchReported_.end()) return;
    mismatchReported_.emplace(key);
    report(LogLevel::warning, "\"" + std::string(key) + "\" holds " + what + "; reading the fallback");
}

std::optional<std::optional<SqlitePreferences::Row>> SqlitePreferences::fileRow(std::string_view key) const {
    sqlite3_stmt* statement = db_->store.select.get();
    const StatementUse use(statement);
    int code = bindText(statement, 1, key);
    if (code == SQLITE_OK) code = sqlite3_step(statement);
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        report(LogLevel::error, "cannot read \"" + std::string(key) + "\": " + sqlite3_errmsg(db_->store.db.get()));
        return std::nullopt;
    }
    std::optional<Row> found;
    if (code == SQLITE_ROW) {
        // Filled, then moved in: clang 14 takes the nested Row for not default-constructible
        // inside std::optional's emplace().
        Row row;
        row.kind = std::string(columnText(statement, 0));
        row.type = sqlite3_column_type(statement, 1);
        if (row.type == SQLITE_INTEGER) row.integer = sqlite3_column_int64(statement, 1);
        if (row.type == SQLITE_FLOAT) row.real = sqlite3_column_double(statement, 1);
        if (row.type == SQLITE_TEXT) row.text = std::string(columnText(statement, 1));
        found = std::move(row);
    }
    return found;
}

const SqlitePreferences::Row* SqlitePreferences::row(std::string_view key) const {
    if (!db_) return nullptr;
    refresh();
    if (const auto kept = db_->rows.find(key); kept != db_->rows.end()) return kept->second ? &*kept->second : nullptr;
    auto found = fileRow(key);
    if (!found) return nullptr;
    const auto kept = db_->rows.emplace(std::string(key), std::move(*found)).first;
    return kept->second ? &*kept->second : nullptr;
}

// Finds the row, compares its kind, then lets read check and take the value. On false the caller's
// result must be untouched, as it still holds the fallback. An absent key is no mismatch and is
// not reported.
template <class Read>
bool SqlitePreferences::lookup(std::string_view key, Kind wanted, Read&& read) const {
    const Row* found = row(key);
    if (!found) return false;
    const char* wantedName = kindName(static_cast<int>(wanted));
    if (found->kind != wantedName) {
        noteMismatch(key, "a value of kind \"" + found->kind + "\", not \"" + wantedName + "\"");
        return false;
    }
    if (!read(*found)) {
        noteMismatch(key, "a \"" + found->kind + "\" value that cannot be read as one");
        return false;
    }
    return true;
}

int SqlitePreferences::getInt(std::string_view key, int fallback) const {
    if (const Held* value = held(key)) return heldOr(*value, fallback);
    int result = fallback;
    lookup(key, Kind::Int, [&result](const Row& row) {
        if (row.type != SQLITE_INTEGER) return false;
        const sqlite3_int64 value = row.integer;
        // SQLite integers have 64 bits: 2147483648, one past the largest int, is refused here
        // instead of wrapping to a negative number.
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            return false;
        }
        result = static_cast<int>(value);
        return true;
    });
    return result;
}

float SqlitePreferences::getFloat(std::string_view key, float fallback) const {
    if (const Held* value = held(key)) return heldOr(*value, fallback);
    float result = fallback;
    lookup(key, Kind::Float, [&result](const Row& row) {
        const int type = row.type;
        // SQLite keeps a NaN as NULL.
        if (type == SQLITE_NULL) {
            result = std::numeric_limits<float>::quiet_NaN();
            return true;
        }
        if (type != SQLITE_FLOAT) return false;
        const double value = row.real;
        // A finite value such as 1e39 does not fit a float and is refused; an infinity passes and
        // stays an infinity.
        if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) return false;
        result = static_cast<float>(value);
        return true;
    });
    return result;
}

std::string SqlitePreferences::getString(std::string_view key, std::string_view fallback) const {
    if (const Held* value = held(key)) return heldOr(*value, std::string(fallback));
    std::string result(fallback);
    lookup(key, Kind::Text, [&result](const Row& row) {
        if (row.type != SQLITE_TEXT) return false;
        result = row.text;
        return true;
    });
    return result;
}

bool SqlitePreferences::setInt(std::string_view key, int value) { return hold(key, Value(value)); }

bool SqlitePreferences::setFloat(std::string_view key, float value) { return hold(key, Value(value)); }

bool SqlitePreferences::setString(std::string_view key, std::string_view value) {
    return hold(key, Value(std::string(value)));
}

bool SqlitePreferences::hasKey(std::string_view key) const {
    // A waiting deletion already answers false, although the row may still be in the file.
    if (const Held* value = held(key)) return value->has_value();
    return row(key) != nullptr;
}

bool SqlitePreferences::deleteKey(std::string_view key) { return hold(key, std::nullopt); }

bool SqlitePreferences::deleteAll() {
    held_.clear();
    steps_.clear();
    if (!db_) return false;
    // Whether or not it worked, the file has the last word on every key again.
    db_->rows.clear();
    sqlite3_stmt* statement = db_->store.removeAll.get();
    const StatementUse use(statement);
    if (sqlite3_step(statement) != SQLITE_DONE) {
        report(LogLevel::error, std::string("could not delete all keys: ") + sqlite3_errmsg(db_->store.db.get()));
        return false;
    }
    mismatchReported_.clear();
    if (onCommitted_) onCommitted_();
    return true;
}

std::string defaultPreferencesPath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
    if (dataHome && dataHome[0] == '/') return std::string(dataHome) + "/pearlsea/prefs.db";
    std::string home;
    if (const char* fromEnv = std::getenv("HOME"); fromEnv && fromEnv[0] != '\0') {
        home = fromEnv;
    } else {
        passwd entry{};
        passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
            home = found->pw_dir;
        }
    }
    if (home.empty()) return "pearlsea/prefs.db";
    return home + "/.local/share/pearlsea/prefs.db";
}

std::vector<Preferences::Entry> SqlitePreferences::entries() const {
    std::vector<Entry> all;
    if (!db_) {
        for (const auto& [key, write] : held_)
            if (write.value) all.push_back({key, *write.value});
        return all;
    }
    sqlite3* db = db_->store.db.get();
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs ORDER BY key", -1, &raw, nullptr);
    const Statement statement(raw);
    if (code != SQLITE_OK) {
        report(LogLevel::error, std::string("cannot list the store: ") + sqlite3_errmsg(db));
        return all;
    }
    while ((code = sqlite3_step(raw)) == SQLITE_ROW) {
        std::string key(columnText(raw, 0));
        const std::string_view kind = columnText(raw, 1);
        const int type = sqlite3_column_type(raw, 2);
        if (kind == kindName(static_cast<int>(Kind::Int))) {
            const sqlite3_int64 value = sqlite3_column_int64(raw, 2);
            const bool fits = value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
            all.push_back({key, static_cast<int>(value), type == SQLITE_INTEGER && fits});
        } else if (kind == kindName(static_cast<int>(Kind::Float))) {
            const auto value = static_cast<float>(sqlite3_column_double(raw, 2));
            all.push_back({key, value, type == SQLITE_FLOAT && std::isfinite(value)});
        } else {
            all.push_back({key, std::string(columnText(raw, 2)), type == SQLITE_TEXT});
        }
    }
    if (code != SQLITE_DONE) report(LogLevel::error, std::string("cannot list the store: ") + sqlite3_errmsg(db));
    if (held_.empty()) return all;
    std::erase_if(all, [this](const Entry& entry) { return held(entry.key) != nullptr; });
    for (const auto& [key, write] : held_)
        if (write.value) all.push_back({key, *write.value});
    std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return all;
}

Result<std::vector<Preferences::Entry>> SqlitePreferences::readOnly(const std::string& path) {
    const auto copy = ReadingCopy::make(path);
    if (!copy) return fail(copy.error());
    Attempt attempt = tryOpen(copy->path());
    if (!attempt) return fail(path + " is not a readable preferences store (" + attempt.error().why + ")");
    auto connection = std::make_unique<Connection>(Connection{std::move(attempt).value(), {}, {}});
    const SqlitePreferences store(std::move(connection), copy->path(), nullptr);
    return store.entries();
}

}  // namespace platform
