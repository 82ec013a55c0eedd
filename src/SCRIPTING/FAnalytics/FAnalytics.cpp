/*
 * Keeps a single analytics object alive across scenes and passes events to the provider found on
 * the same game object. start binds Flush and then starts the provider, whose ready signal sets
 * isAnalyticInitialized and replays the queue. Only LogEvent queues; the other reports need the
 * provider to be ready.
 */
#include "FAnalytics/FAnalytics.h"

#include "platform/core/PlayerPrefs.h"
#include "platform/engine/Engine.h"

void FAnalytics::awake() {
    if (!Instance) {
        Instance = self<FAnalytics>();
        provider = gameObject().componentRef<IAnalytics>();
        platform::dontDestroyOnLoad(gameObject());
        return;
    }
    // A later copy removes its whole game object, not just this component.
    if (Instance.get() != this) platform::destroy(gameObject());
}

void FAnalytics::start() {
    // Keeps a copy that is being removed from binding a second Flush or starting its provider.
    if (Instance.get() != this) return;
    // Bound before the provider starts, so a ready signal raised inside its Init is not missed.
    Init();
    if (provider) provider->Init();
}

// The hook outlives this object; a handler left on it would point at freed memory.
void FAnalytics::onDestroy() { IAnalytics::OnInitialized.remove(FlushHandler()); }

void FAnalytics::Init() { IAnalytics::OnInitialized.add(FlushHandler()); }

// The key's presence is the mark; the stored 0 means nothing. It is written when the event is
// accepted, even if the event is then only queued.
bool FAnalytics::MarkFirstTime(const std::string& key) {
    if (platform::PlayerPrefs::hasKey(key)) return false;
    platform::PlayerPrefs::setInt(key, 0);
    return true;
}

void FAnalytics::LogEvent(const std::string& val_name, const std::string& param_name, int val, bool isOnlyFirstTime) {
    // "level", "open" and 3 give the key "level_open_3"; the text overload with "3" shares it.
    if (isOnlyFirstTime && !MarkFirstTime(val_name + "_" + param_name + "_" + std::to_string(val))) return;
    if (isAnalyticInitialized) {
        provider->AnalyticsEvent(val_name, param_name, val);
        return;
    }
    events_stack.push_back({val_name, param_name, val});
}

void FAnalytics::LogEvent(const std::string& val_name, const std::string& param_name, const std::string& val,
                          bool isOnlyFirstTime) {
    if (isOnlyFirstTime && !MarkFirstTime(val_name + "_" + param_name + "_" + val)) return;
    if (isAnalyticInitialized) {
        provider->AnalyticsEvent(val_name, param_name, val);
        return;
    }
    events_stack.push_back({val_name, param_name, val});
}

void FAnalytics::Flush() {
    platform::engine().console().log("Analytic initialized successfull stack => " +
                                     std::to_string(events_stack.size()));
    // Set first, so the replay forwards instead of queueing onto the list it walks.
    isAnalyticInitialized = true;
    for (const QueuedEvent& queued : events_stack) {
        // The held type picks the overload. The last argument must be false: a once-only event
        // already wrote its mark when queued, and a second check would drop it.
        std::visit([&](const auto& value) { LogEvent(queued.val_name, queued.param_name, value, false); }, queued.val);
    }
}

// Before the provider is ready this call is dropped, not queued; the same holds for the three
// methods below.
void FAnalytics::SpendVirtualCurrency(const std::string& virtualCurrencyName, int val) {
    if (isAnalyticInitialized) provider->SpendVirtualCurrency(virtualCurrencyName, val);
}

void FAnalytics::EarnVirtualCurrency(const std::string& virtualCurrencyName, int val) {
    if (isAnalyticInitialized) provider->EarnVirtualCurrency(virtualCurrencyName, val);
}

void FAnalytics::LevelUp(int val) {
    if (isAnalyticInitialized) provider->LevelUp(val);
}

void FAnalytics::PostScore(const std::string& fishType, int level, int score) {
    if (isAnalyticInitialized) provider->PostScore(fishType, level, score);
}
