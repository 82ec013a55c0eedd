// The one entry point for analytics events. Until the provider reports ready, events wait in an
// in-memory queue that is replayed in order at that moment; from then on they go straight through.
// An event can be asked to go out only once per device (a mark in the preferences store).
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "FAnalytics/IAnalytics.h"
#include "platform/scene/Component.h"

class FAnalytics : public platform::ComponentOf<FAnalytics> {
public:
    // An event logged before the provider was ready. The value keeps its form: a text-valued event
    // is replayed as text, not as an integer.
    struct QueuedEvent {
        std::string val_name;
        std::string param_name;
        std::variant<int, std::string> val;

        bool operator==(const QueuedEvent&) const = default;
    };

    static inline const std::string Version = "VERSION_1";
    platform::Ref<IAnalytics> provider;
    static inline platform::Ref<FAnalytics> _instance;  // unused
    std::vector<QueuedEvent> events_stack;
    bool isAnalyticInitialized = false;
    static inline bool _isDestroed = false;  // unused
    static inline platform::Ref<FAnalytics> Instance;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void LogEvent(const std::string& val_name, const std::string& param_name, int val, bool isOnlyFirstTime);
    void LogEvent(const std::string& val_name, const std::string& param_name, const std::string& val,
                  bool isOnlyFirstTime);
    void SpendVirtualCurrency(const std::string& virtualCurrencyName, int val);
    void EarnVirtualCurrency(const std::string& virtualCurrencyName, int val);
    void LevelUp(int val);
    void PostScore(const std::string& fishType, int level, int score);

private:
    void Init();
    // Bound to IAnalytics::OnInitialized: switches to forwarding and replays the queue.
    void Flush();
    // False when the once-only mark for this key exists; otherwise writes it.
    static bool MarkFirstTime(const std::string& key);
    platform::Action<> FlushHandler() { return platform::Action<>::bind(this, &FAnalytics::Flush); }
};
