// The analytics service: its dependency check and where the verdict runs, what it collects, and
// that the event store keeps every event, typed and in order, across runs and threads.
#include "platform/sdk/analytics/AnalyticsService.h"

#include <gtest/gtest.h>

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

using sdktest::ScratchDir;
using sdktest::waitUntil;

// These tests drive an AnalyticsService on a store path inside a throwaway ScratchDir, with a
// MainThreadQueue that the test itself drains. A dependency check posts its verdict to that queue,
// so control comes back to the test's callback only through drain(). Once collection is enabled,
// logged events are looked at from two sides: readStore() shows what reached the disk, and
// takeReceived() shows what the service took in. CheckOutcome carries the verdict out of the
// callback along with the thread it ran on and how often it ran.
struct CheckOutcome {
    DependencyResult result;
    std::thread::id ranOn;
    int calls = 0;
};

// Runs one check to its end: waits until its verdict is posted, proves nothing ran before the
// drain, then drains the queue as the engine would.
CheckOutcome checkAndDrain(AnalyticsService& service, MainThreadQueue& queue) {
    // The callback writes into this local by reference, so the queue has to be drained before the
    // function returns.
    CheckOutcome outcome;
    service.checkDependencies([&](const DependencyResult& result) {
        outcome.result = result;
        outcome.ranOn = std::this_thread::get_id();
        ++outcome.calls;
    });
    // EXPECT is used here because gtest's ASSERT macros return without a value and so cannot stand
    // in a function that returns one.
    EXPECT_TRUE(waitUntil([&] { return !queue.empty(); })) << "the check never posted its verdict";
    // The verdict is already in the queue at this point, so a count of 0 shows that posting alone
    // does not run it.
    EXPECT_EQ(outcome.calls, 0) << "the verdict ran before the main thread drained the queue";
    queue.drain();
    return outcome;
}

// Works on its own copy, so the caller's events keep their times. The service stamps a time the
// test cannot predict; clearing it lets stored events compare equal to expected ones written with
// an empty time.
std::vector<Event> withoutTimes(std::vector<Event> events) {
    for (Event& event : events) event.time.clear();
    return events;
}

// Binary mode keeps every byte as it is on disk. A file that cannot be opened gives an empty
// string rather than an error.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AnalyticsService, EventsKeepOrderTypesAndValuesAcrossReopen) {
    ScratchDir dir;
    const std::string path = dir.file("events.db");
    // The values sit at the edges of what a store could bend: both ends of the 64-bit range, a
    // very small double, quotes that would break SQL built by pasting text, multi-byte text, and
    // empty names, keys and parameter lists.
    const std::vector<Event> firstRun = {
        {"", "GET_PERL", {{"count", 3}}},
        {"", "limits",
         {{"minus_one", -1},
          {"max", std::numeric_limits<std::int64_t>::max()},
          {"min", std::numeric_limits<std::int64_t>::min()}}},
        // A whole-numbered double must come back a double, not an integer.
        {"", "ad_impression", {{"value", 0.35}, {"whole", 2.0}, {"tiny", 1e-300}}},
        {"", "texts",
         {{"empty", ""}, {"sql", "x'); DROP TABLE events; --"}, {"utf8", "perle \xE2\x9C\x93"}}},
        {"", "no_params", {}},
        {"", "", {{"", ""}}},
    };
    {
        // The inner scope ends the first run, so the store is read after its service is gone. The
        // queue is declared before the service and therefore outlives it.
        MainThreadQueue queue;
        AnalyticsService service(path, queue);
        ASSERT_EQ(checkAndDrain(service, queue).result.status, DependencyStatus::available);
        service.setCollectionEnabled(true);
        for (const Event& event : firstRun) service.logEvent(event.name, event.params);
    }
    const StoreContents afterFirst = readStore(path);
    ASSERT_TRUE(afterFirst.ok()) << afterFirst.error;
    EXPECT_EQ(withoutTimes(afterFirst.events), firstRun);
    // Matches text such as 2024-05-01T14:03:27.512. regex_match needs the whole string to fit, so
    // a zone suffix or missing milliseconds would fail.
    const std::regex localTime(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3})");
    for (const Event& event : afterFirst.events) EXPECT_TRUE(std::regex_match(event.time, localTime)) << event.time;

    // A second run appends after what the first one stored.
    MainThreadQueue queue;
    AnalyticsService service(path, queue);
    ASSERT_EQ(checkAndDrain(service, queue).result.status, DependencyStatus::available);
    service.setCollectionEnabled(true);
    service.logEvent("second_run", {{"n", 1}});
    // This service is still alive while the store is read, so a logged event must be visible to a
    // second reader without the service being closed first.
    const StoreContents afterSecond = readStore(path);
    ASSERT_TRUE(afterSecond.ok()) << afterSecond.error;
    // Six events from the first run plus one from the second: the reopened store must hold all
    // seven, oldest first.
    std::vector<Event> expected = firstRun;
    expected.push_back({"", "second_run", {{"n", 1}}});
    EXPECT_EQ(withoutTimes(afterSecond.events), expected);
}

TEST(AnalyticsService, LoggingFromSeveralThreadsLosesNothing) {
    ScratchDir dir;
    MainThreadQueue queue;
    AnalyticsService service(dir.file("events.db"), queue);
    ASSERT_EQ(checkAndDrain(service, queue).result.status, DependencyStatus::available);
    service.setCollectionEnabled(true);

    constexpr int kThreads = 8;
    constexpr int kPerThread = 200;
    std::vector<std::thread> loggers;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because t changes as the loop goes on; the
        // service is shared by reference, which is the point of the test.
        loggers.emplace_back([&service, t] {
            for (int i = 0; i < kPerThread; ++i) service.logEvent("tick", {{"thread", t}, {"seq", i}});
        });
    }
    // Joining first means every logEvent() call has returned before the store is read. It is also
    // required by std::thread, whose destructor ends the process if the thread is still joinable.
    for (std::thread& logger : loggers) logger.join();

    const StoreContents stored = readStore(dir.file("events.db"));
    ASSERT_TRUE(stored.ok()) << stored.error;
    // 8 threads times 200 events makes 1600. This stops the test on a mismatch, before the
    // per-thread order is examined.
    ASSERT_EQ(stored.events.size(), std::size_t{kThreads * kPerThread});
    // Each thread's events are all there, in the order that thread logged them.
    std::vector<std::int64_t> nextSeq(kThreads, 0);
    // nextSeq holds the number expected next from each thread. Threads may interleave freely:
    // thread 0 seq 0, thread 3 seq 0, thread 0 seq 1 passes. Thread 0 seq 1 arriving first fails,
    // since nextSeq[0] is still 0.
    for (const Event& event : stored.events) {
        ASSERT_EQ(event.params.size(), 2u);
        // std::get throws if the value came back as another type, so this also checks that
        // integers stay integers.
        const auto thread = std::get<std::int64_t>(event.params[0].value);
        EXPECT_EQ(std::get<std::int64_t>(event.params[1].value), nextSeq[thread]++);
    }
    // The trace sees the same events in the same order as the store.
    EXPECT_EQ(withoutTimes(service.takeReceived()), withoutTimes(stored.events));
}

TEST(AnalyticsService, CheckVerdictRunsOnTheMainThreadOnlyWhenTheQueueIsDrained) {
    // The status and the fault flag are separate answers: the third case expects unavailableOther
    // together with faulted, while the second is a plain verdict with no fault.
    struct Case {
        const char* why;
        AnalyticsService::CheckMode mode;
        DependencyStatus status;
        bool faulted;
        bool storeCreated;
    };
    const Case cases[] = {
        {"a writable store is available", AnalyticsService::CheckMode::normal, DependencyStatus::available, false, true},
        {"told to fail, unavailable without touching the store", AnalyticsService::CheckMode::reportUnavailable,
         DependencyStatus::unavailableDisabled, false, false},
        {"a check that breaks down reports a fault, not a status", AnalyticsService::CheckMode::fault,
         DependencyStatus::unavailableOther, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new folder for each case, so whether the store file exists afterwards depends on that
        // case's check alone.
        ScratchDir dir;
        MainThreadQueue queue;
        AnalyticsService service(dir.file("events.db"), queue);
        service.setCheckMode(c.mode);
        const CheckOutcome outcome = checkAndDrain(service, queue);
        EXPECT_EQ(outcome.calls, 1);
        // The test thread is the one that drains the queue, so it plays the main thread here.
        EXPECT_EQ(outcome.ranOn, std::this_thread::get_id());
        EXPECT_EQ(outcome.result.status, c.status);
        EXPECT_EQ(outcome.result.faulted, c.faulted);
        // Both sides are booleans: an error text must be present exactly when the status is not
        // available, which covers the faulted case too.
        EXPECT_EQ(outcome.result.error.empty(), c.status == DependencyStatus::available);
        EXPECT_EQ(std::filesystem::exists(dir.file("events.db")), c.storeCreated);
    }
}

// waitForChecks() promises that verdicts are queued, not that they have run. After it, a single
// drain() is enough to deliver them all, so callers need no waitUntil() loop.
TEST(AnalyticsService, FinishedChecksHaveTheirVerdictsQueuedAndCanBeFinishedAgain) {
    ScratchDir dir;
    MainThreadQueue queue;
    AnalyticsService service(dir.file("events.db"), queue);
    int calls = 0;
    service.checkDependencies([&](const DependencyResult&) { ++calls; });
    // The second check starts without waiting for the first, so the two may overlap and both
    // verdicts must still arrive.
    service.checkDependencies([&](const DependencyResult&) { ++calls; });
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
    ScratchDir dir;
    { std::ofstream(dir.file("plain_file")) << "not a folder"; }
    { std::ofstream(dir.file("garbage.db"), std::ios::binary) << std::string(4096, '\x5a'); }
    // SQLite cannot open a directory as a database file, which gives the third case below.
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
        // None of the cases points at garbage.db. It is a bystander in the same folder, and its
        // bytes are compared afterwards to show that a failed open changes nothing around it.
        const std::string before = fileBytes(dir.file("garbage.db"));
        MainThreadQueue queue;
        std::vector<std::string> lines;
        AnalyticsService service(c.path, queue, [&](const std::string& line) { lines.push_back(line); });
        const CheckOutcome outcome = checkAndDrain(service, queue);
        EXPECT_EQ(outcome.result.status, c.status) << dependencyStatusName(outcome.result.status);
        // A path that cannot be opened is a definite verdict. A fault is kept for checks that
        // could not reach one, as with the locked store further down.
        EXPECT_FALSE(outcome.result.faulted);
        EXPECT_NE(outcome.result.error.find(c.path), std::string::npos) << outcome.result.error;

        // Collecting anyway keeps the game going: events are received, the store is left alone,
        // and the console hears about it once, not once per event.
        service.setCollectionEnabled(true);
        service.logEvent("first", {});
        service.logEvent("second", {});
        // Draining before the lines are counted makes sure that anything still waiting in the
        // queue has run.
        queue.drain();
        EXPECT_EQ(service.takeReceived().size(), 2u);
        ASSERT_EQ(lines.size(), 1u);
        // rfind with position 0 only looks at the start of the text, so this asks whether the line
        // begins with the prefix.
        EXPECT_EQ(lines[0].rfind("ANALYTICS: ", 0), 0u) << lines[0];
        EXPECT_EQ(fileBytes(dir.file("garbage.db")), before);
        // The first case's parent folder must not be created on the way to failing.
        EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
    }
}

TEST(AnalyticsService, EventsBeforeCollectionStartsWaitForItAndEventsAfterItStopsAreDropped) {
    ScratchDir dir;
    MainThreadQueue queue;
    AnalyticsService service(dir.file("events.db"), queue);
    ASSERT_EQ(checkAndDrain(service, queue).result.status, DependencyStatus::available);

    // Collection is still off, so this event is held back: takeReceived() gives nothing now, yet
    // the event comes out first, ahead of "during", once collection is on.
    service.logEvent("before", {});
    EXPECT_TRUE(service.takeReceived().empty());
    service.setCollectionEnabled(true);
    service.logEvent("during", {{"n", 1}});
    service.setCollectionEnabled(false);
    // Unlike an event logged before the start, this one is not kept for later; it must be missing
    // from both the trace and the store.
    service.logEvent("after", {});

    const std::vector<Event> expected{{"", "before", {}}, {"", "during", {{"n", 1}}}};
    EXPECT_EQ(withoutTimes(service.takeReceived()), expected);
    EXPECT_TRUE(service.takeReceived().empty()) << "taken events must not be handed out twice";
    const StoreContents stored = readStore(dir.file("events.db"));
    ASSERT_TRUE(stored.ok()) << stored.error;
    EXPECT_EQ(withoutTimes(stored.events), expected);
}

// The files in the folder whose names start with `prefix`.
std::vector<std::string> filesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> found;
    // Looks at this folder only, not its subfolders, and in no particular order, so callers should
    // not rely on which name comes first.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) found.push_back(name);
    }
    return found;
}

TEST(AnalyticsService, ACorruptStoreIsMovedAsideAndAFreshOneStarted) {
    ScratchDir dir;
    // 4096 bytes of one repeated character lack the header SQLite expects, so the file exists and
    // opens but is no database.
    const std::string garbage(4096, '\x5a');
    { std::ofstream(dir.file("events.db"), std::ios::binary) << garbage; }
    MainThreadQueue queue;
    std::vector<std::string> lines;
    AnalyticsService service(dir.file("events.db"), queue, [&](const std::string& line) { lines.push_back(line); });
    std::optional<DependencyResult> verdict;
    service.checkDependencies([&](const DependencyResult& result) { verdict = result; });
    // Drains on every poll until the verdict itself has arrived. checkAndDrain() stops waiting at
    // the first queued entry, which would be too early if anything else were posted ahead of the
    // verdict.
    ASSERT_TRUE(waitUntil([&] {
        queue.drain();
        return verdict.has_value();
    }));
    EXPECT_EQ(verdict->status, DependencyStatus::available) << verdict->error;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("moved it to"), std::string::npos) << lines[0];
    // Only the start of the new name is fixed, so the file is searched for by prefix. Its bytes
    // must equal the old store's, which shows it was moved and not rewritten.
    const auto aside = filesStartingWith(dir.file(""), "events.db.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fileBytes(dir.file(aside[0])), garbage);
    service.setCollectionEnabled(true);
    service.logEvent("kept", {});
    // Exactly one event: the fresh store starts empty and takes new events at the same path.
    EXPECT_EQ(readStore(dir.file("events.db")).events.size(), 1u);
}

TEST(AnalyticsService, ABusyStoreBreaksTheCheckDownInsteadOfFailingIt) {
    ScratchDir dir;
    StoreError ignored;
    // Creates the store and closes it again within this statement, as the returned object is a
    // temporary. The lock below is then taken on an existing store.
    ASSERT_TRUE(EventStore::open(dir.file("events.db"), ignored));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("events.db").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once instead of at the first write, so other
    // connections cannot write until the rollback.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    MainThreadQueue queue;
    AnalyticsService service(dir.file("events.db"), queue);
    const CheckOutcome outcome = checkAndDrain(service, queue);
    // The lock is released before the results are examined, so the second check at the end meets a
    // free store.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(outcome.result.faulted) << dependencyStatusName(outcome.result.status);
    // SQLite's own message for this state is "database is locked", so the check must pass the
    // cause on.
    EXPECT_NE(outcome.result.error.find("locked"), std::string::npos) << outcome.result.error;
    // Once the store is free again, the next check passes.
    EXPECT_EQ(checkAndDrain(service, queue).result.status, DependencyStatus::available);
}

TEST(AnalyticsService, DestroyingTheServiceWithAVerdictStillQueuedIsSafe) {
    ScratchDir dir;
    MainThreadQueue queue;
    std::optional<DependencyStatus> heard;
    {
        AnalyticsService service(dir.file("events.db"), queue);
        // Nothing waits for the check, so the service may be destroyed while it is still running.
        // The single drain below still has to find the verdict, so it must be queued by the time
        // the destructor returns.
        service.checkDependencies([&](const DependencyResult& result) { heard = result.status; });
    }
    queue.drain();  // the service is gone; its posted verdict must not reach into it
    // An optional that was never set does not equal the status, so a lost verdict fails here as
    // well.
    EXPECT_EQ(heard, DependencyStatus::available);
}

}  // namespace
}  // namespace platform::analytics
