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
// - takeReceived() hands over the events collected since the last call (the runner's trace).
//
// The queue must outlive the service. Destruction waits for running checks; callbacks already
// posted hold no reference to the service.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/sdk/analytics/DependencyStatus.h"
#include "platform/sdk/analytics/Event.h"
#include "platform/sdk/analytics/EventStore.h"

namespace platform::analytics {

class AnalyticsService {
public:
    using LogSink = std::function<void(const std::string&)>;
    using DependencyCallback = std::function<void(const DependencyResult&)>;

    // How the next dependency checks end: as the store allows, unavailable on purpose
    // (--analytics-fail), or broken down without a verdict.
    enum class CheckMode { normal, reportUnavailable, fault };

    // `log` receives the service's "ANALYTICS: ..." lines; it is always called on the main thread.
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
    std::vector<Event> takeReceived();

    const std::string& storePath() const { return storePath_; }

private:
    static constexpr std::size_t kReceivedLimit = 20000;  // a runner that never takes keeps memory flat
    static constexpr std::size_t kWaitingLimit = 1000;    // events before collection starts

    DependencyResult runCheck();
    bool openStoreLocked(StoreError& error);
    bool storeTakesWritesLocked(StoreError& error);
    bool moveAsideLocked(StoreError& error);
    void collectLocked(Event event);
    void report(const std::string& line);

    const std::string storePath_;
    MainThreadQueue& mainThread_;
    const LogSink log_;
    std::atomic<CheckMode> checkMode_{CheckMode::normal};
    std::atomic<bool> collecting_{false};

    std::mutex mutex_;  // guards everything below
    std::unique_ptr<EventStore> store_;
    bool storeFailureReported_ = false;
    std::deque<Event> received_;
    bool everCollected_ = false;
    std::deque<Event> waiting_;  // logged before collection was first enabled

    std::mutex checksMutex_;
    std::vector<std::thread> checks_;
};

}  // namespace platform::analytics
