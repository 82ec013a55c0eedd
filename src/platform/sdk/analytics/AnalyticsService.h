// The analytics service the game reports to: a local stand-in for a mobile analytics SDK that
// keeps every collected event in a durable store on the device.
//
// - checkDependencies() runs on a worker thread and proves the event store can be opened and
//   written; its callback is posted to the main-thread queue, so it runs when the engine drains it.
//   A store that is no database is moved aside and a fresh one started (one line); a disk that
//   says no for now (busy, full, I/O) breaks the check down without a verdict.
// - logEvent() is safe from any thread (the ad network's impression thread calls it). Events
//   logged before collection is first enabled wait (up to a bound) and are collected, in order,
//   when it is; events logged after collection was turned off are dropped.
// - Collecting only queues: the event is copied into a ring of slots that keep their buffers, and
//   a writer thread of the service stores the queued events in the order logged. storeQueued()
//   waits until everything queued is stored (the game calls it when the app goes to the
//   background); destruction stores everything queued before it returns. A killed process loses
//   what was still queued, never what was stored.
// - takeReceived() hands over the events collected since the last call (the runner's trace);
//   keepReceived(false) keeps none, for a run that never takes them.
//
// The queue must outlive the service. Destruction waits for running checks; callbacks already
// posted hold no reference to the service.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/LogSink.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/sdk/analytics/DependencyStatus.h"
#include "platform/sdk/analytics/Event.h"
#include "platform/sdk/analytics/EventStore.h"

namespace platform::analytics {

class AnalyticsService {
public:
    using DependencyCallback = std::function<void(const DependencyResult&)>;

    // How the next dependency checks end: as the store allows, unavailable on purpose
    // (--analytics-fail), or broken down without a verdict.
    enum class CheckMode { normal, reportUnavailable, fault };

    // `log` receives the service's lines, tagged ANALYTICS; it is always called on the main thread.
    AnalyticsService(std::string storePath, MainThreadQueue& mainThread, LogSink log = {});
    ~AnalyticsService();
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    void setCheckMode(CheckMode mode) { checkMode_ = mode; }
    void checkDependencies(DependencyCallback onDone);
    // Waits for the checks under way, so that their answers are in the main-thread queue: a
    // runner calls it before each frame, and a loaded machine cannot move them to a later frame.
    void waitForChecks();

    void setCollectionEnabled(bool enabled);
    bool isCollectionEnabled() const { return collecting_; }

    void logEvent(std::string_view name, std::vector<Parameter> params);
    // The same without building the event: collecting it allocates nothing while the ring has
    // room and its slots have room for the texts.
    void logEventView(std::string_view name, std::span<const ParameterView> params);
    std::vector<Event> takeReceived();
    void keepReceived(bool keep);
    // Returns once every event collected so far is in the store (or failed to go in).
    void storeQueued();

    const std::string& storePath() const { return storePath_; }

private:
    static constexpr std::size_t kReceivedLimit = 20000;  // a runner that never takes keeps memory flat
    static constexpr std::size_t kWaitingLimit = 1000;    // events before collection starts
    static constexpr std::size_t kRingSlots = 64;         // grows only when the writer falls behind

    DependencyResult runCheck();
    StoreWrite openStoreLocked();
    StoreWrite storeTakesWritesLocked();
    // Moves the unreadable store aside; fails with `unreadable` told why it could not be.
    StoreWrite moveAsideLocked(const StoreError& unreadable);
    void collectLocked(const Event& event);
    Event& nextSlotLocked();
    void writeQueued();
    void store(const Event& event);
    void report(LogLevel level, std::string text);

    const std::string storePath_;
    MainThreadQueue& mainThread_;
    const LogSink log_;
    std::atomic<CheckMode> checkMode_{CheckMode::normal};
    std::atomic<bool> collecting_{false};

    std::mutex storeMutex_;  // guards the store: the writer and the checks use it
    std::unique_ptr<EventStore> store_;
    bool storeFailureReported_ = false;

    std::mutex mutex_;                // guards everything below
    std::condition_variable queued_;  // an event to store, or the writer told to stop
    std::condition_variable stored_;  // the writer has nothing left
    std::deque<Event> received_;
    bool keepReceived_ = true;
    bool everCollected_ = false;
    std::deque<Event> waiting_;  // logged before collection was first enabled
    Event scratch_;              // the event being logged, before it is collected
    std::vector<Event> ring_;    // events to store: count_ of them from head_ on, oldest first
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    bool writing_ = false;  // the writer holds an event it took from the ring
    bool stopping_ = false;

    std::mutex checksMutex_;
    std::vector<std::thread> checks_;
    std::thread writer_;  // last: starts once everything above exists
};

}  // namespace platform::analytics
