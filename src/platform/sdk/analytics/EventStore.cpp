/*
 * Keeps analytics events in an SQLite file, one row per event and one per parameter, tied by the
 * event's id. A store is handed out only after the file is opened, the tables exist and the
 * statements are prepared, in that order; writes then reuse those statements. An event and its
 * parameters go in as one transaction. SQLite's codes are sorted into StoreError kinds for the
 * caller to act on. Reading goes the other way, rebuilding the events in id order from a copy of
 * the file.
 */
#include "platform/sdk/analytics/EventStore.h"

#include <sqlite3.h>

#include <cstdint>
#include <type_traits>

#include "platform/core/ReadingCopy.h"

namespace platform::analytics {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  time TEXT NOT NULL,"
    "  name TEXT NOT NULL);"
    // `value` has no declared type on purpose: SQLite then keeps integers, doubles and texts
    // exactly as bound, with no conversion between them.
    "CREATE TABLE IF NOT EXISTS event_params("
    "  event_id INTEGER NOT NULL REFERENCES events(id),"
    "  position INTEGER NOT NULL,"
    "  name TEXT NOT NULL,"
    "  value,"
    "  PRIMARY KEY(event_id, position));"
    "CREATE TABLE IF NOT EXISTS store_info(key TEXT PRIMARY KEY, value);";

// Only the low byte holds the primary code; extended codes add detail above it. SQLITE_IOERR_WRITE
// is 778, and 778 & 0xff is 10, SQLITE_IOERR, so it counts as passing. A read-only store falls to
// the default, notWritable.
StoreError::Kind kindOf(int code) {
    switch (code & 0xff) {
        case SQLITE_CANTOPEN:
            return StoreError::Kind::cannotOpen;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return StoreError::Kind::corrupt;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_NOMEM:
            return StoreError::Kind::passing;
        default:
            return StoreError::Kind::notWritable;
    }
}

void bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void bindValue(sqlite3_stmt* statement, int index, const ParameterValue& value) {
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::int64_t>) {
                sqlite3_bind_int64(statement, index, v);
            } else if constexpr (std::is_same_v<V, double>) {
                sqlite3_bind_double(statement, index, v);
            } else {
                bindText(statement, index, v);
            }
        },
        value);
}

std::string columnText(sqlite3_stmt* statement, int column) {
    // The text is fetched before its byte count, because fetching may convert the value and the
    // count must be of the converted form. NULL becomes an empty text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

ParameterValue columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return static_cast<std::int64_t>(sqlite3_column_int64(statement, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement, column);
        default:
            return columnText(statement, column);
    }
}

}  // namespace

// The v2 close accepts null and puts off the real close until the last statement is finalized, so
// the order in which a store's members are destroyed does not matter.
void EventStore::DatabaseCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void EventStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

EventStore::EventStore(Database db) : db_(std::move(db)) {}
EventStore::~EventStore() = default;

Result<std::unique_ptr<EventStore>, StoreError> EventStore::open(const std::string& path) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database db(raw);  // sqlite hands out a handle even on failure; it must be closed too
    if (opened != SQLITE_OK) {
        return fail(StoreError{kindOf(opened), "cannot open the event store " + path + ": " +
                                                   (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened))});
    }
    sqlite3_extended_result_codes(db.get(), 1);
    // Another connection's lock is waited out for up to 2000 ms before SQLITE_BUSY comes back,
    // which kindOf() calls passing.
    sqlite3_busy_timeout(db.get(), 2000);
    // NORMAL is enough in WAL mode to survive a killed process, which is what events need.
    const char* setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";
    // SQLite reads the file only when first needed, so a file that is no database usually passes
    // the open and fails here as corrupt.
    for (const char* sql : {setup, kSchema}) {
        const int done = sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr);
        if (done != SQLITE_OK) {
            return fail(
                StoreError{kindOf(done), "cannot prepare the event store " + path + ": " + sqlite3_errmsg(db.get())});
        }
    }
    std::unique_ptr<EventStore> store(new EventStore(std::move(db)));
    if (auto prepared = store->prepareStatements(); !prepared) return fail(prepared.error());
    return store;
}

StoreWrite EventStore::prepareStatements() {
    // BEGIN IMMEDIATE takes the write lock at once, so a busy store refuses before anything is
    // inserted. The probe replaces the one 'last_check' row, so repeated checks do not add rows.
    const std::pair<Statement*, const char*> statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&insertEvent_, "INSERT INTO events(time, name) VALUES(?1, ?2)"},
        {&insertParam_, "INSERT INTO event_params(event_id, position, name, value) VALUES(?1, ?2, ?3, ?4)"},
        {&probe_, "INSERT OR REPLACE INTO store_info(key, value) VALUES('last_check', ?1)"},
    };
    for (const auto& [target, sql] : statements) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr) != SQLITE_OK)
            return fail(errorFromDatabase("cannot prepare a statement of the event store"));
        target->reset(raw);
    }
    return {};
}

StoreError EventStore::errorFromDatabase(const std::string& what) const {
    return {kindOf(sqlite3_extended_errcode(db_.get())), what + ": " + sqlite3_errmsg(db_.get())};
}

StoreWrite EventStore::execute(sqlite3_stmt* statement) {
    const int stepped = sqlite3_step(statement);
    StoreWrite done;
    // The error is read before the reset, as later calls on the connection can overwrite it. Once
    // reset and cleared, the statement can be used again and carries no old value into its next
    // run.
    if (stepped != SQLITE_DONE && stepped != SQLITE_ROW) done = fail(errorFromDatabase("event store write failed"));
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return done;
}

StoreWrite EventStore::append(const Event& event) {
    if (auto begun = execute(begin_.get()); !begun) return begun;
    bindText(insertEvent_.get(), 1, event.time);
    bindText(insertEvent_.get(), 2, event.name);
    StoreWrite written = execute(insertEvent_.get());
    // Taken before the parameters go in, since their inserts change the last rowid too. If the
    // event's own insert failed the id is stale, but the loop then does not run.
    const sqlite3_int64 id = sqlite3_last_insert_rowid(db_.get());
    for (std::size_t i = 0; written && i < event.params.size(); ++i) {
        sqlite3_bind_int64(insertParam_.get(), 1, id);
        sqlite3_bind_int64(insertParam_.get(), 2, static_cast<sqlite3_int64>(i));
        bindText(insertParam_.get(), 3, event.params[i].name);
        bindValue(insertParam_.get(), 4, event.params[i].value);
        written = execute(insertParam_.get());
    }
    // A failed commit takes the rollback path too, so that the next BEGIN does not find a
    // transaction still open.
    if (written) written = execute(commit_.get());
    if (written) return written;
    (void)execute(rollback_.get());  // keeps the first error; a half event is never kept
    return written;
}

StoreWrite EventStore::probeWrite(const std::string& when) {
    bindText(probe_.get(), 1, when);
    // Outside a transaction the insert commits by itself, so success means a whole write went
    // through.
    return execute(probe_.get());
}

StoreContents readStore(const std::string& path) {
    // Read from a copy: SQLite leaves journal files even beside a store it only reads.
    const auto copy = ReadingCopy::make(path);
    if (!copy) return fail(copy.error());
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(copy->path().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, &sqlite3_close_v2);
    if (opened != SQLITE_OK)
        return fail("cannot open the event store " + path + ": " +
                    (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened)));
    const char* sql =
        "SELECT e.id, e.time, e.name, p.name, p.value FROM events e "
        "LEFT JOIN event_params p ON p.event_id = e.id ORDER BY e.id, p.position";
    sqlite3_stmt* rawStatement = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql, -1, &rawStatement, nullptr) != SQLITE_OK)
        return fail("cannot read the event store " + path + ": " + sqlite3_errmsg(db.get()));
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(rawStatement, &sqlite3_finalize);
    std::vector<Event> events;
    sqlite3_int64 currentId = 0;
    int stepped;
    while ((stepped = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const sqlite3_int64 id = sqlite3_column_int64(statement.get(), 0);
        // The join gives a row per parameter, with equal ids together. With event 1 holding two
        // parameters and event 2 none, the rows carry ids 1, 1, 2: the second adds to event 1, the
        // third starts event 2 and has a NULL parameter name.
        if (events.empty() || id != currentId) {
            currentId = id;
            events.push_back({columnText(statement.get(), 1), columnText(statement.get(), 2), {}});
        }
        if (sqlite3_column_type(statement.get(), 3) == SQLITE_NULL) continue;  // an event without parameters
        events.back().params.push_back({columnText(statement.get(), 3), columnValue(statement.get(), 4)});
    }
    // An error midway drops the events already read, so a cut-off list is not taken for the whole.
    if (stepped != SQLITE_DONE) return fail("cannot read the event store " + path + ": " + sqlite3_errmsg(db.get()));
    return events;
}

}  // namespace platform::analytics
