// The analytics service: its dependency check and where the verdict runs, what it collects, and
// that the event store keeps every event, typed and in order, across runs and threads.
#include "platform/sdk/analytics/AnalyticsService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <regex>
#include <thread>

#include <sqlite3.h>

#include "platform/sdk/TestSupport.h"
#include "platform/sdk/analytics/EventStore.h"

namespace platform::analytics {
namespace {

using sdktest::ScratchFolder;
using sdktest::waitUntil;

struct CheckOutcome {
    // Starts out as a failure, so a verdict that never arrives cannot pass for a good one.
    DependencyResult result = fail(std::string("no verdict heard"));
    // Until a verdict has run, this is the id of no thread, which differs from that of every
    // running thread.
    std::thread::id ranOn;
    int calls = 0;
};

// Runs one check to its end: waits until its verdict is posted, proves nothing ran before the
// drain, then drains the queue as the engine would.
CheckOutcome checkAndDrain(AnalyticsService& service, MainThreadQueue& queue) {
    // The queue should be empty on entry, or the wait below would end at an older task. The
    // callback writes into this local, so it has to run before the function returns.
    CheckOutcome outcome;
    service.checkDependencies([&](const DependencyResult& result) {
        outcome.result = result;
        outcome.ranOn = std::this_thread::get_id();
        ++outcome.calls;
    });
    // Polls the queue and not `outcome`, because the verdict cannot run until this same thread
    // drains the queue.
    EXPECT_TRUE(waitUntil([&] { return !queue.empty(); })) << "the check never posted its verdict";
    EXPECT_EQ(outcome.calls, 0) << "the verdict ran before the main thread drained the queue";
    queue.drain();
    return outcome;
}

// Event times come from the clock and cannot be written down in advance. Only they are blanked, so
// names, parameters, types and order still take part in the comparison.
std::vector<Event> withoutTimes(std::vector<Event> events) {
    for (Event& event : events) event.time.clear();
    return events;
}

std::string fileBytes(const std::string& path) {
    // Binary mode keeps line ends as they are on every platform. A file that cannot be opened
    // reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AnalyticsService, EventsKeepOrderTypesAndValuesAcrossReopen) {
    ScratchFolder dir;
    const std::string path = dir.file("events.db");
    // Each event carries something that a careless store would change. The int64 limits do not
    // survive a trip through a double, where the maximum would round up by one. The quote in the
    // SQL text would end a literal if the text were pasted into a statement.
    const std::vector<Event> firstRun = {
        {"", "GET_PERL", {{"count", 3}}},
        {"",
         "limits",
         {{"minus_one", -1},
          {"max", std::numeric_limits<std::int64_t>::max()},
          {"min", std::numeric_limits<std::int64_t>::min()}}},
        // A whole-numbered double must come back a double, not an integer.
        {"", "ad_impression", {{"value", 0.35}, {"whole", 2.0}, {"tiny", 1e-300}}},
        {"", "texts", {{"empty", ""}, {"sql", "x'); DROP TABLE events; --"}, {"utf8", "perle \xE2\x9C\x93"}}},
        {"", "no_params", {}},
        {"", "", {{"", ""}}},
    };
    {
        // The inner scope ends the first run. storeQueued() is not called in it, so the events
        // must reach the file through the destruction of the service alone.
        MainThreadQueue queue;
        AnalyticsService service(path, queue);
        ASSERT_EQ(checkAndDrain(service, queue).result.valueOr({}).status, DependencyStatus::available);
        service.setCollectionEnabled(true);
        for (const Event& event : firstRun) service.logEvent(event.name, event.params);
    }
    const StoreContents afterFirst = readStore(path);
    ASSERT_TRUE(afterFirst.ok()) << afterFirst.error();
    EXPECT_EQ(withoutTimes(afterFirst.value()), firstRun);
    // regex_match has to cover the whole text, so a missing millisecond digit or a trailing zone
    // mark would fail.
    const std::regex localTime(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3})");
    for (const Event& event : afterFirst.value()) EXPECT_TRUE(std::regex_match(event.time, localTime)) << event.time;

    // A second run appends after what the first one stored.
    MainThreadQueue queue;
    // Opens the same path again. The stored list must now be the first run followed by the new
    // event, so opening may neither clear nor reorder what is there.
    AnalyticsService service(path, queue);
    ASSERT_EQ(checkAndDrain(service, queue).result.valueOr({}).status, DependencyStatus::available);
    service.setCollectionEnabled(true);
    service.logEvent("second_run", {{"n", 1}});
    // This service stays alive, so the writer has to be told to finish before the file is read.
    service.storeQueued();
    const StoreContents afterSecond = readStore(path);
    ASSERT_TRUE(afterSecond.ok()) << afterSecond.error();
    std::vector<Event> expected = firstRun;
    expected.push_back({"", "second_run", {{"n", 1}}});
    EXPECT_EQ(withoutTimes(afterSecond.value()), expected);
}

TEST(AnalyticsService, LoggingFromSeveralThreadsLosesNothing) {
    ScratchFolder dir;
    MainThreadQueue queue;
    AnalyticsService service(dir.file("events.db"), queue);
    ASSERT_EQ(checkAndDrain(service, queue).result.valueOr({}).status, DependencyStatus::available);
    service.setCollectionEnabled(true);

    constexpr int kThreads = 8;
    constexpr int kPerThread = 200;
    std::vector<std::thread> loggers;
    for (int t = 0; t < kThreads; ++t) {
        // `t` is captured by value because the loop goes on changing it while the threads run.
        loggers.emplace_back([&service, t] {
            for (int i = 0; i < kPerThread; ++i) service.logEvent("tick", {{"thread", t}, {"seq", i}});
        });
    }
    // After the joins every logEvent() call has returned, so storeQueued() has all 8 x 200 = 1600
    // events ahead of it.
    for (std::thread& logger : loggers) logger.join();

    service.storeQueued();
    const StoreContents stored = readStore(dir.file("events.db"));
    ASSERT_TRUE(stored.ok()) << stored.error();
    ASSERT_EQ(stored.value().size(), std::size_t{kThreads * kPerThread});
    // Each thread's events are all there, in the order that thread logged them.
    std::vector<std::int64_t> nextSeq(kThreads, 0);
    // The threads may interleave in any way, but each has its own counter. Events of thread 3 must
    // carry seq 0, 1, 2 and so on, whatever lies between them. A lost, repeated or swapped event
    // breaks the count for its thread.
    for (const Event& event : stored.value()) {
        ASSERT_EQ(event.params.size(), 2u);
        // std::get throws if the parameter came back as another type, so this also checks that
        // integers stay integers.
        const auto thread = std::get<std::int64_t>(event.params[0].value);
        EXPECT_EQ(std::get<std::int64_t>(event.params[1].value), nextSeq[thread]++);
    }
    // The trace sees the same events in the same order as the store.
    EXPECT_EQ(withoutTimes(service.takeReceived()), withoutTimes(stored.value()));
}

// Another connection's write transaction on the store: the service's writer waits behind it.
class StoreLock {
public:
    explicit StoreLock(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
        // IMMEDIATE takes the write lock now and not at the first write, which this connection
        // never makes. Other connections can still read but cannot write until release().
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Frees the store even when a failed ASSERT leaves the test early. The tests declare the lock
    // after the service, so it goes first and the service's writer is not left waiting.
    ~StoreLock() { release(); }
    void release() {
        // Makes a second call do nothing, since the destructor calls release() again after a test
        // has done so. Nothing here guards against two threads at once, so a thread that releases
        // must be joined before the lock is destroyed.
        if (!db_) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

// Events of every type, more than the ring holds at first, some logged from views.
std::vector<Event> manyEvents(AnalyticsService& service, int count) {
    std::vector<Event> logged;
    for (int i = 0; i < count; ++i) {
        const std::string text = "text number " + std::to_string(i) + " long enough to need a buffer";
        // Odd numbers share one name and are logged through views; even ones get a name of their
        // own and go through logEvent(). For i = 3 that is GET_PERL with count 3 and share 0.75,
        // and no text, as every third event loses it. Quarters are exact in a double, so they
        // compare equal after storage.
        Event event{"",
                    i % 2 ? "GET_PERL" : "LEVEL_ENDED_FAILED_" + std::to_string(i),
                    {{"count", i}, {"share", i / 4.0}, {"why", text}}};
        if (i % 3 == 0) event.params.pop_back();
        if (i % 2) {
            std::vector<ParameterView> views;
            for (const Parameter& param : event.params) views.emplace_back(param);
            // The views refer to event.params, and the event is moved away at the end of this
            // round. The service must have taken its own copy by the time the call returns.
            service.logEventView(event.name, views);
        } else {
            service.logEvent(event.name, event.params);
        }
        logged.push_back(std::move(event));
    }
    return logged;
}

TEST(AnalyticsService, LoggingOnlyQueuesAndTheWriterStoresInTheOrderLogged) {
    ScratchFolder dir;
    const std::string path = dir.file("events.db");
    MainThreadQueue queue;
    AnalyticsService service(path, queue);
    ASSERT_EQ(checkAndDrain(service, queue).result.valueOr({}).status, DependencyStatus::available);
    service.setCollectionEnabled(true);

    // Taken only after the check has passed, because a check that meets a locked store breaks
    // down.
    StoreLock lock(path);
    const std::vector<Event> logged = manyEvents(service, 300);
    // Every call returned while the store could take nothing: they were queued, not written.
    EXPECT_EQ(withoutTimes(service.takeReceived()), logged);
    // Reading works beside the other connection's write lock, so an empty result means that
    // nothing has been written yet.
    const StoreContents whileLocked = readStore(path);
    ASSERT_TRUE(whileLocked.ok()) << whileLocked.error();
    EXPECT_TRUE(whileLocked.value().empty());

    // Must come before storeQueued(), which has to see the queued events written and cannot get
    // there while the lock is held.
    lock.release();
    service.storeQueued();
    const StoreContents stored = readStore(path);
    ASSERT_TRUE(stored.ok()) << stored.error();
    EXPECT_EQ(withoutTimes(stored.value()), logged);
    // The times have a fixed width and run from year down to millisecond, so comparing them as
    // text compares them in time. Events with equal times are allowed.
    EXPECT_TRUE(std::is_sorted(stored.value().begin(), stored.value().end(),
                               [](const Event& a, const Event& b) { return a.time < b.time; }));
}

TEST(AnalyticsService, EverythingQueuedIsStoredBeforeTheServiceIsGone) {
    ScratchFolder dir;
    const std::string path = dir.file("events.db");
    MainThreadQueue queue;
    // An optional lets the test destroy the service at a chosen moment while the lock and the
    // queue live on.
    std::optional<AnalyticsService> service(std::in_place, path, queue);
    ASSERT_EQ(checkAndDrain(*service, queue).result.valueOr({}).status, DependencyStatus::available);
    service->setCollectionEnabled(true);
    service->keepReceived(false);

    StoreLock lock(path);
    const std::vector<Event> logged = manyEvents(*service, 200);
    EXPECT_TRUE(service->takeReceived().empty()) << "a service told to keep none keeps none";
    // The store frees up only while the service is being destroyed, with everything queued.
    std::thread releaser([&lock] {
        // Leaves time for reset() to begin while the store is still locked. The destructor then
        // has to wait for the lock and write all the events, and giving up early would lose them.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        lock.release();
    });
    service.reset();
    // Joined before the file is read and before the lock goes out of scope, so the two never
    // release it together.
    releaser.join();

    const StoreContents stored = readStore(path);
    ASSERT_TRUE(stored.ok()) << stored.error();
    EXPECT_EQ(withoutTimes(stored.value()), logged);
}

TEST(AnalyticsService, CheckVerdictRunsOnTheMainThreadOnlyWhenTheQueueIsDrained) {
    struct Case {
        const char* why;
        AnalyticsService::CheckMode mode;
        DependencyStatus status;
        bool faulted;
        // Whether the store's file should exist afterwards. Only the normal check may create it.
        bool storeCreated;
    };
    const Case cases[] = {
        {"a writable store is available", AnalyticsService::CheckMode::normal, DependencyStatus::available, false,
         true},
        {"told to fail, unavailable without touching the store", AnalyticsService::CheckMode::reportUnavailable,
         DependencyStatus::unavailableDisabled, false, false},
        {"a check that breaks down reports a fault, not a status", AnalyticsService::CheckMode::fault,
         DependencyStatus::unavailableOther, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ScratchFolder dir;
        MainThreadQueue queue;
        AnalyticsService service(dir.file("events.db"), queue);
        // Set before the check starts, so the check runs in the mode under test.
        service.setCheckMode(c.mode);
        const CheckOutcome outcome = checkAndDrain(service, queue);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.ranOn, std::this_thread::get_id());
        EXPECT_EQ(!outcome.result.ok(), c.faulted);
        // A fault carries an error text and no status, so the status listed for the faulted case
        // is never compared. With a status, the reason must be empty exactly when the store is
        // available.
        if (outcome.result) {
            EXPECT_EQ(outcome.result->status, c.status);
            EXPECT_EQ(outcome.result->reason.empty(), c.status == DependencyStatus::available);
        } else {
            EXPECT_FALSE(outcome.result.error().empty());
        }
        EXPECT_EQ(std::filesystem::exists(dir.file("events.db")), c.storeCreated);
    }
}

TEST(AnalyticsService, FinishedChecksHaveTheirVerdictsQueuedAndCanBeFinishedAgain) {
    ScratchFolder dir;
    MainThreadQueue queue;
    AnalyticsService service(dir.file("events.db"), queue);
    // A plain int is enough, as the verdicts run on this thread during drain().
    int calls = 0;
    service.checkDependencies([&](const DependencyResult&) { ++calls; });
    service.checkDependencies([&](const DependencyResult&) { ++calls; });
    // Returns once both verdicts are in the queue, so the drain that follows finds them without
    // the polling that checkAndDrain() needs.
    service.waitForChecks();
    EXPECT_EQ(calls, 0) << "finishing a check must not run its verdict off the queue";
    queue.drain();
    EXPECT_EQ(calls, 2) << "a replay relies on every started check being queued, without polling";
    service.waitForChecks();  // nothing left running: returns at once
    service.checkDependencies([&](const DependencyResult&) { ++calls; });
    service.waitForChecks();
    queue.drain();
    EXPECT_EQ(calls, 3);
}

TEST(AnalyticsService, UnusableStoreReportsUnavailableAndLeavesFilesAlone) {
    ScratchFolder dir;
    { std::ofstream(dir.file("plain_file")) << "not a folder"; }
    { std::ofstream(dir.file("garbage.db"), std::ios::binary) << std::string(4096, '\x5a'); }
    std::filesystem::create_directory(dir.file("a_folder"));
    struct Case {
        const char* why;
        std::string path;
        DependencyStatus status;
    };
    const Case cases[] = {
        {"its folder does not exist", dir.file("missing/events.db"), DependencyStatus::unavailableStoreNotOpened},
        {"its folder is a plain file", dir.file("plain_file/events.db"), DependencyStatus::unavailableStoreNotOpened},
        {"the path is a folder", dir.file("a_folder"), DependencyStatus::unavailableStoreNotOpened},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // No case uses this file as its store. Comparing its bytes before and after shows that a
        // failed open leaves its neighbours alone.
        const std::string before = fileBytes(dir.file("garbage.db"));
        MainThreadQueue queue;
        std::vector<std::string> lines;
        AnalyticsService service(c.path, queue, [&](const std::string& line) { lines.push_back(line); });
        const CheckOutcome outcome = checkAndDrain(service, queue);
        ASSERT_TRUE(outcome.result) << outcome.result.error();
        EXPECT_EQ(outcome.result->status, c.status) << dependencyStatusName(outcome.result->status);
        // The reason has to name the path, so that whoever reads it knows which store could not be
        // opened.
        EXPECT_NE(outcome.result->reason.find(c.path), std::string::npos) << outcome.result->reason;

        // Collecting anyway keeps the game going: events are received, the store is left alone,
        // and the console hears about it once, not once per event.
        service.setCollectionEnabled(true);
        service.logEvent("first", {});
        service.logEvent("second", {});
        service.storeQueued();
        // Drained before the lines are counted, so a second complaint still waiting in the queue
        // would be noticed.
        queue.drain();
        EXPECT_EQ(service.takeReceived().size(), 2u);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("ANALYTICS: ", 0), 0u) << lines[0];
        EXPECT_EQ(fileBytes(dir.file("garbage.db")), before);
        // The service must not create the parent folder on its own to make the path work.
        EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
    }
}

TEST(AnalyticsService, EventsBeforeCollectionStartsWaitForItAndEventsAfterItStopsAreDropped) {
    ScratchFolder dir;
    MainThreadQueue queue;
    AnalyticsService service(dir.file("events.db"), queue);
    ASSERT_EQ(checkAndDrain(service, queue).result.valueOr({}).status, DependencyStatus::available);

    service.logEvent("before", {});
    // The early event is held back and not yet handed out. It appears once collection starts,
    // ahead of "during", while "after" appears nowhere.
    EXPECT_TRUE(service.takeReceived().empty());
    service.setCollectionEnabled(true);
    service.logEvent("during", {{"n", 1}});
    service.setCollectionEnabled(false);
    service.logEvent("after", {});

    const std::vector<Event> expected{{"", "before", {}}, {"", "during", {{"n", 1}}}};
    EXPECT_EQ(withoutTimes(service.takeReceived()), expected);
    EXPECT_TRUE(service.takeReceived().empty()) << "taken events must not be handed out twice";
    service.storeQueued();
    const StoreContents stored = readStore(dir.file("events.db"));
    ASSERT_TRUE(stored.ok()) << stored.error();
    EXPECT_EQ(withoutTimes(stored.value()), expected);
}

// The files in the folder whose names start with `prefix`.
std::vector<std::string> filesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> found;
    // The order of a directory listing is not specified, so callers should not rely on it. Folders
    // with a matching name are returned too.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) found.push_back(name);
    }
    return found;
}

TEST(AnalyticsService, ACorruptStoreIsMovedAsideAndAFreshOneStarted) {
    ScratchFolder dir;
    const std::string garbage(4096, '\x5a');
    { std::ofstream(dir.file("events.db"), std::ios::binary) << garbage; }
    MainThreadQueue queue;
    std::vector<std::string> lines;
    AnalyticsService service(dir.file("events.db"), queue, [&](const std::string& line) { lines.push_back(line); });
    std::optional<DependencyResult> verdict;
    service.checkDependencies([&](const DependencyResult& result) { verdict = result; });
    // Drains inside the wait, because the queue may also hold the console line about the moved
    // file. Waiting just for a queue that is not empty could stop before the verdict is there.
    ASSERT_TRUE(waitUntil([&] {
        queue.drain();
        return verdict.has_value();
    }));
    ASSERT_TRUE(*verdict) << verdict->error();
    EXPECT_EQ((*verdict)->status, DependencyStatus::available) << (*verdict)->reason;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("moved it to"), std::string::npos) << lines[0];
    // The full name of the moved file is not known in advance, so it is looked up by its
    // beginning. Its bytes must equal the garbage: the damaged store is kept, not deleted or
    // repaired.
    const auto aside = filesStartingWith(dir.file(""), "events.db.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fileBytes(dir.file(aside[0])), garbage);
    service.setCollectionEnabled(true);
    service.logEvent("kept", {});
    service.storeQueued();
    EXPECT_EQ(readStore(dir.file("events.db")).valueOr({}).size(), 1u);
}

TEST(AnalyticsService, ABusyStoreBreaksTheCheckDownInsteadOfFailingIt) {
    ScratchFolder dir;
    // Creates a sound store first. The returned object is a temporary and is gone at the end of
    // the statement, so only the lock taken below stands in the way of the check.
    ASSERT_TRUE(EventStore::open(dir.file("events.db")));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("events.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    MainThreadQueue queue;
    AnalyticsService service(dir.file("events.db"), queue);
    const CheckOutcome outcome = checkAndDrain(service, queue);
    // Released before the assertions, since a failing ASSERT leaves the function and would skip
    // the cleanup.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // A lock held by someone else says nothing lasting about the store, so it must come back as an
    // error and not as an unavailable status. "locked" is part of SQLite's own message.
    ASSERT_FALSE(outcome.result) << dependencyStatusName(outcome.result->status);
    EXPECT_NE(outcome.result.error().find("locked"), std::string::npos) << outcome.result.error();
    // Once the store is free again, the next check passes.
    EXPECT_EQ(checkAndDrain(service, queue).result.valueOr({}).status, DependencyStatus::available);
}

TEST(AnalyticsService, DestroyingTheServiceWithAVerdictStillQueuedIsSafe) {
    ScratchFolder dir;
    MainThreadQueue queue;
    std::optional<DependencyStatus> heard;
    {
        // The scope ends right after the check is started, possibly while it is still running, so
        // the destructor has to see it through until its verdict is posted.
        AnalyticsService service(dir.file("events.db"), queue);
        service.checkDependencies([&](const DependencyResult& result) {
            if (result) heard = result->status;
        });
    }
    queue.drain();  // the service is gone; its posted verdict must not reach into it
    // The verdict is still delivered after the service is gone, unlike the events of a destroyed
    // AdNetwork, which are dropped. The callback touches only `heard`, which outlives the service.
    EXPECT_EQ(heard, DependencyStatus::available);
}

}  // namespace
}  // namespace platform::analytics
