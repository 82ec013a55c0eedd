#include "platform/sdk/analytics/AnalyticsService.h"

#include <algorithm>
#include <ctime>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <type_traits>

#include "platform/core/DirectorySync.h"
#include "platform/core/LocalDateTime.h"

namespace platform::analytics {

namespace {

// An event's time is the device's clock, never a replay's stand-in for "now".
std::string eventTimeNow() { return LocalDateTime::systemNow().toMillisecondText(); }

DependencyStatus statusFor(StoreError::Kind kind) {
    switch (kind) {
        case StoreError::Kind::cannotOpen:
            return DependencyStatus::unavailableStoreNotOpened;
        case StoreError::Kind::corrupt:
            return DependencyStatus::unavailableStoreCorrupt;
        case StoreError::Kind::notWritable:
        case StoreError::Kind::passing:
            return DependencyStatus::unavailableStoreNotWritable;
    }
    return DependencyStatus::unavailableOther;
}

// Room a slot keeps from the start, so the first events already fit: the time text is 23
// characters, longer than a string holds without a buffer.
constexpr std::size_t kSlotText = 32;
constexpr std::size_t kSlotParams = 6;

void reserveRoom(Event& slot) {
    slot.time.reserve(kSlotText);
    slot.name.reserve(kSlotText);
    slot.params.reserve(kSlotParams);
}

// Copies into the buffers into already has: a text assigned keeps its room.
void assign(Parameter& into, const ParameterView& from) {
    into.name.assign(from.name);
    if (const auto* text = std::get_if<std::string_view>(&from.value)) {
        if (auto* held = std::get_if<std::string>(&into.value))
            held->assign(*text);
        else
            into.value.emplace<std::string>(*text);
    } else if (const auto* number = std::get_if<std::int64_t>(&from.value)) {
        into.value = *number;
    } else {
        into.value = std::get<double>(from.value);
    }
}

void assign(Event& into, std::string_view name, std::span<const ParameterView> params) {
    LocalDateTime::systemNow().assignMillisecondText(into.time);
    into.name.assign(name);
    into.params.resize(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) assign(into.params[i], params[i]);
}

}  // namespace

AnalyticsService::AnalyticsService(std::string storePath, MainThreadQueue& mainThread, LogSink log)
    : storePath_(std::move(storePath)), mainThread_(mainThread), log_(std::move(log)), ring_(kRingSlots) {
    for (Event& slot : ring_) reserveRoom(slot);
    writer_ = std::thread([this] { writeQueued(); });
}

AnalyticsService::~AnalyticsService() {
    waitForChecks();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    writer_.join();  // it stores everything still queued first
}

void AnalyticsService::waitForChecks() {
    std::lock_guard lock(checksMutex_);
    // Each check posts its result before its thread ends, so after the join the result is queued.
    // Finished threads stay in the list until this call, because a std::thread must be joined
    // before it is destroyed.
    for (std::thread& check : checks_) check.join();
    checks_.clear();
}

void AnalyticsService::checkDependencies(DependencyCallback onDone) {
    std::lock_guard lock(checksMutex_);
    checks_.emplace_back([this, onDone = std::move(onDone)]() mutable {
        const DependencyResult result = [this]() -> DependencyResult {
            try {
                return runCheck();
            } catch (const std::exception& error) {
                return fail(std::string(error.what()));
            }
        }();
        // Only values travel to the main thread: the service may be gone by the time it drains.
        mainThread_.post([onDone = std::move(onDone), result] {
            if (onDone) onDone(result);
        });
    });
}

DependencyResult AnalyticsService::runCheck() {
    switch (checkMode_.load()) {
        case CheckMode::reportUnavailable:
            return DependencyVerdict{DependencyStatus::unavailableDisabled, "the check was told to fail"};
        case CheckMode::fault:
            throw std::runtime_error("the dependency check broke down");
        case CheckMode::normal:
            break;
    }
    std::lock_guard lock(storeMutex_);
    StoreWrite usable = storeTakesWritesLocked();
    if (!usable && usable.error().kind == StoreError::Kind::corrupt) {
        usable = moveAsideLocked(usable.error());
        if (usable) usable = storeTakesWritesLocked();
    }
    if (!usable) {
        const StoreError& error = usable.error();
        // A disk that says no for now is no verdict on the device: the next start tries again.
        if (error.kind == StoreError::Kind::passing) throw std::runtime_error(error.message);
        return DependencyVerdict{statusFor(error.kind), error.message};
    }
    storeFailureReported_ = false;
    return DependencyVerdict{DependencyStatus::available, {}};
}

StoreWrite AnalyticsService::storeTakesWritesLocked() {
    StoreWrite written = openStoreLocked();
    if (written) written = store_->probeWrite(eventTimeNow());
    if (!written) store_.reset();
    return written;
}

// The unreadable file (and its journal files) go to "<path>.corrupt-YYYYMMDD-HHMMSS" for a person
// to look at; the fresh store is made in its place.
StoreWrite AnalyticsService::moveAsideLocked(const StoreError& unreadable) {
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
        if (failed)
            return fail(
                StoreError{unreadable.kind, unreadable.message + "; it cannot be moved aside: " + failed.message()});
    }
    syncDirectory(fs::path(storePath_).parent_path());
    report(LogLevel::warning, "the event store " + storePath_ + " could not be read (" + unreadable.message +
                                  "); moved it to " + aside + " and started a fresh one");
    return {};
}

StoreWrite AnalyticsService::openStoreLocked() {
    if (store_) return {};
    auto opened = EventStore::open(storePath_);
    if (!opened) return fail(opened.error());
    store_ = std::move(opened).value();
    return {};
}

void AnalyticsService::setCollectionEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    collecting_ = enabled;
    if (!enabled) return;
    everCollected_ = true;
    std::deque<Event> waited;
    waited.swap(waiting_);
    for (const Event& event : waited) collectLocked(event);
}

void AnalyticsService::logEvent(std::string_view name, std::vector<Parameter> params) {
    std::vector<ParameterView> views;
    views.reserve(params.size());
    for (const Parameter& param : params) views.emplace_back(param);
    logEventView(name, std::span<const ParameterView>(views.data(), views.size()));
}

void AnalyticsService::logEventView(std::string_view name, std::span<const ParameterView> params) {
    std::lock_guard lock(mutex_);
    if (!collecting_ && everCollected_) return;
    // The time is taken under the lock, so stored order and times agree.
    if (!collecting_) {
        Event event;
        assign(event, name, params);
        waiting_.push_back(std::move(event));
        if (waiting_.size() > kWaitingLimit) waiting_.pop_front();
        return;
    }
    assign(scratch_, name, params);
    collectLocked(scratch_);
}

void AnalyticsService::collectLocked(const Event& event) {
    nextSlotLocked() = event;  // copy-assigned: the slot's texts keep their room
    ++count_;
    queued_.notify_one();
    if (!keepReceived_) return;
    received_.push_back(event);
    if (received_.size() > kReceivedLimit) received_.pop_front();
}

// The free slot after the queued ones; a full ring grows, its oldest event first.
Event& AnalyticsService::nextSlotLocked() {
    if (count_ == ring_.size()) {
        std::rotate(ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(head_), ring_.end());
        head_ = 0;
        const std::size_t had = ring_.size();
        ring_.resize(std::max(kRingSlots, had * 2));
        for (std::size_t i = had; i < ring_.size(); ++i) reserveRoom(ring_[i]);
    }
    return ring_[(head_ + count_) % ring_.size()];
}

// The writer thread: takes the oldest queued event (swapped out, so the buffers go round) and
// stores it outside the lock, until told to stop with nothing left.
void AnalyticsService::writeQueued() {
    Event taken;
    reserveRoom(taken);  // it goes into the ring in the place of the first event taken
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return count_ > 0 || stopping_; });
        if (count_ == 0) return;
        std::swap(taken, ring_[head_]);
        head_ = (head_ + 1) % ring_.size();
        --count_;
        writing_ = true;
        lock.unlock();
        store(taken);
        lock.lock();
        writing_ = false;
        if (count_ == 0) stored_.notify_all();
    }
}

void AnalyticsService::store(const Event& event) {
    std::lock_guard lock(storeMutex_);
    StoreWrite stored = openStoreLocked();
    if (stored) stored = store_->append(event);
    if (!stored && !storeFailureReported_) {
        // One line, not one per event: a broken store would otherwise flood the console.
        storeFailureReported_ = true;
        report(LogLevel::error, "events are not being stored: " + stored.error().message);
    }
}

void AnalyticsService::storeQueued() {
    std::unique_lock lock(mutex_);
    stored_.wait(lock, [this] { return count_ == 0 && !writing_; });
}

void AnalyticsService::keepReceived(bool keep) {
    std::lock_guard lock(mutex_);
    keepReceived_ = keep;
    if (!keep) received_.clear();
}

std::vector<Event> AnalyticsService::takeReceived() {
    std::lock_guard lock(mutex_);
    std::vector<Event> taken(std::make_move_iterator(received_.begin()), std::make_move_iterator(received_.end()));
    received_.clear();
    return taken;
}

void AnalyticsService::report(LogLevel level, std::string text) {
    if (!log_) return;
    mainThread_.post([log = log_, level, text = std::move(text)] { log(level, tag::analytics, text); });
}

}  // namespace platform::analytics
