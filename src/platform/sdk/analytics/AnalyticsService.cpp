#include "platform/sdk/analytics/AnalyticsService.h"

#include <exception>
#include <stdexcept>

#include "platform/sdk/analytics/LocalDateTime.h"

namespace platform::analytics {

namespace {

DependencyStatus statusFor(StoreError::Kind kind) {
    switch (kind) {
        case StoreError::Kind::cannotOpen: return DependencyStatus::unavailableStoreNotOpened;
        case StoreError::Kind::corrupt: return DependencyStatus::unavailableStoreCorrupt;
        case StoreError::Kind::notWritable: return DependencyStatus::unavailableStoreNotWritable;
    }
    return DependencyStatus::unavailableOther;
}

}  // namespace

AnalyticsService::AnalyticsService(std::string storePath, MainThreadQueue& mainThread, LogSink log)
    : storePath_(std::move(storePath)), mainThread_(mainThread), log_(std::move(log)) {}

AnalyticsService::~AnalyticsService() { waitForChecks(); }

void AnalyticsService::waitForChecks() {
    std::lock_guard lock(checksMutex_);
    for (std::thread& check : checks_) check.join();
    checks_.clear();
}

void AnalyticsService::checkDependencies(DependencyCallback onDone) {
    std::lock_guard lock(checksMutex_);
    checks_.emplace_back([this, onDone = std::move(onDone)]() mutable {
        DependencyResult result;
        try {
            result = runCheck();
        } catch (const std::exception& error) {
            result = {DependencyStatus::unavailableOther, true, error.what()};
        }
        // Only values travel to the main thread: the service may be gone by the time it drains.
        mainThread_.post([onDone = std::move(onDone), result] {
            if (onDone) onDone(result);
        });
    });
}

DependencyResult AnalyticsService::runCheck() {
    switch (checkMode_.load()) {
        case CheckMode::reportUnavailable:
            return {DependencyStatus::unavailableDisabled, false, "the check was told to fail"};
        case CheckMode::fault: throw std::runtime_error("the dependency check broke down");
        case CheckMode::normal: break;
    }
    std::lock_guard lock(mutex_);
    StoreError error;
    if (!openStoreLocked(error) || !store_->probeWrite(localDateTimeNow(), error)) {
        store_.reset();
        return {statusFor(error.kind), false, error.message};
    }
    storeFailureReported_ = false;
    return {DependencyStatus::available, false, {}};
}

bool AnalyticsService::openStoreLocked(StoreError& error) {
    if (!store_) store_ = EventStore::open(storePath_, error);
    return store_ != nullptr;
}

void AnalyticsService::logEvent(std::string_view name, std::vector<Parameter> params) {
    if (!collecting_) return;
    std::lock_guard lock(mutex_);
    // The time is taken under the lock, so stored order and times agree.
    Event event{localDateTimeNow(), std::string(name), std::move(params)};
    StoreError error;
    const bool stored = openStoreLocked(error) && store_->append(event, error);
    if (!stored && !storeFailureReported_) {
        // One line, not one per event: a broken store would otherwise flood the console.
        storeFailureReported_ = true;
        report("ANALYTICS: events are not being stored: " + error.message);
    }
    received_.push_back(std::move(event));
    if (received_.size() > kReceivedLimit) received_.pop_front();
}

std::vector<Event> AnalyticsService::takeReceived() {
    std::lock_guard lock(mutex_);
    std::vector<Event> taken(std::make_move_iterator(received_.begin()),
                             std::make_move_iterator(received_.end()));
    received_.clear();
    return taken;
}

void AnalyticsService::report(const std::string& line) {
    if (!log_) return;
    mainThread_.post([log = log_, line] { log(line); });
}

}  // namespace platform::analytics
