#include "platform/sdk/analytics/AnalyticsService.h"

#include <ctime>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "platform/core/DirectorySync.h"
#include "platform/core/LocalDateTime.h"

namespace platform::analytics {

namespace {

// An event's time is the device's clock, never a replay's stand-in for "now".
std::string eventTimeNow() { return LocalDateTime::systemNow().toMillisecondText(); }

DependencyStatus statusFor(StoreError::Kind kind) {
    switch (kind) {
        case StoreError::Kind::cannotOpen: return DependencyStatus::unavailableStoreNotOpened;
        case StoreError::Kind::corrupt: return DependencyStatus::unavailableStoreCorrupt;
        case StoreError::Kind::notWritable:
        case StoreError::Kind::passing: return DependencyStatus::unavailableStoreNotWritable;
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
    bool usable = storeTakesWritesLocked(error);
    if (!usable && error.kind == StoreError::Kind::corrupt && moveAsideLocked(error))
        usable = storeTakesWritesLocked(error);
    if (!usable) {
        // A disk that says no for now is no verdict on the device: the next start tries again.
        if (error.kind == StoreError::Kind::passing) throw std::runtime_error(error.message);
        return {statusFor(error.kind), false, error.message};
    }
    storeFailureReported_ = false;
    return {DependencyStatus::available, false, {}};
}

bool AnalyticsService::storeTakesWritesLocked(StoreError& error) {
    if (openStoreLocked(error) && store_->probeWrite(eventTimeNow(), error)) return true;
    store_.reset();
    return false;
}

// The unreadable file (and its journal files) go to "<path>.corrupt-YYYYMMDD-HHMMSS" for a person
// to look at; the fresh store is made in its place.
bool AnalyticsService::moveAsideLocked(StoreError& error) {
    namespace fs = std::filesystem;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = storePath_ + ".corrupt-" + stamp;
    std::string aside = base;
    std::error_code failed;
    for (int n = 2; fs::exists(aside, failed) || fs::exists(aside + "-wal", failed); ++n)
        aside = base + "-" + std::to_string(n);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string from = storePath_ + suffix;
        if (!fs::exists(from, failed)) continue;
        fs::rename(from, aside + suffix, failed);
        if (failed) {
            error.message += "; it cannot be moved aside: " + failed.message();
            return false;
        }
    }
    syncDirectory(fs::path(storePath_).parent_path());
    report("ANALYTICS: the event store " + storePath_ + " could not be read (" + error.message +
           "); moved it to " + aside + " and started a fresh one");
    return true;
}

bool AnalyticsService::openStoreLocked(StoreError& error) {
    if (!store_) store_ = EventStore::open(storePath_, error);
    return store_ != nullptr;
}

void AnalyticsService::setCollectionEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    collecting_ = enabled;
    if (!enabled) return;
    everCollected_ = true;
    std::deque<Event> waited;
    waited.swap(waiting_);
    for (Event& event : waited) collectLocked(std::move(event));
}

void AnalyticsService::logEvent(std::string_view name, std::vector<Parameter> params) {
    std::lock_guard lock(mutex_);
    if (!collecting_ && everCollected_) return;
    // The time is taken under the lock, so stored order and times agree.
    Event event{eventTimeNow(), std::string(name), std::move(params)};
    if (!collecting_) {
        waiting_.push_back(std::move(event));
        if (waiting_.size() > kWaitingLimit) waiting_.pop_front();
        return;
    }
    collectLocked(std::move(event));
}

void AnalyticsService::collectLocked(Event event) {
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
