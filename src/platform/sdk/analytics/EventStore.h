// The durable local event store: an SQLite file in WAL mode, one transaction per event, so a killed
// process loses nothing it had stored. Events keep their order (a rising id) and their parameters
// keep position, name and type. SQL text is fixed; every name and value is a bound parameter.
// Not thread-safe by itself: the service serialises access.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/sdk/analytics/Event.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform::analytics {

struct StoreError {
    // `passing`: the disk said no for now (busy, full, an I/O error); another try may work.
    enum class Kind { cannotOpen, notWritable, corrupt, passing };
    Kind kind = Kind::cannotOpen;
    std::string message;
};

// Everything read back from a store, or why it could not be read.
using StoreContents = Result<std::vector<Event>>;
// A store's answer to a write: done, or the refusal with its kind.
using StoreWrite = Result<void, StoreError>;

class EventStore {
public:
    // Opens the store at `path` for writing, creating the file and its tables when absent. Fails
    // when the file cannot be opened, written or is no store.
    static Result<std::unique_ptr<EventStore>, StoreError> open(const std::string& path);

    ~EventStore();
    EventStore(const EventStore&) = delete;
    EventStore& operator=(const EventStore&) = delete;

    // Stores one event with its parameters as a single transaction.
    StoreWrite append(const Event& event);
    // A small real write, proving the store takes writes now.
    StoreWrite probeWrite(const std::string& when);

private:
    struct DatabaseCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    explicit EventStore(Database db);
    StoreWrite prepareStatements();
    StoreWrite execute(sqlite3_stmt* statement);
    StoreError errorFromDatabase(const std::string& what) const;

    Database db_;
    Statement begin_;
    Statement commit_;
    Statement rollback_;
    Statement insertEvent_;
    Statement insertParam_;
    Statement probe_;
};

// Reads every event of the store at `path`, oldest first, without creating or changing the file.
StoreContents readStore(const std::string& path);

}  // namespace platform::analytics
