// The analytics provider over the analytics service: runs its dependency check once, enables
// collection when it passes, and otherwise turns analytics off on this device for good. When the
// app goes to the background it has the service store what is queued.
#pragma once

#include <string>

#include "FAnalytics/IAnalytics.h"
#include "platform/hook/Hook.h"
#include "platform/scene/Component.h"
#include "platform/sdk/analytics/DependencyStatus.h"

class FirebaseProvider : public platform::ComponentOf<FirebaseProvider>, public IAnalytics {
public:
    platform::analytics::DependencyStatus dependencyStatus = platform::analytics::DependencyStatus::unavailableOther;
    // NOTE: nothing binds or raises this one; readiness goes out through IAnalytics::OnInitialized.
    static inline platform::Hook<> OnInitialized;
    bool firebaseInitialized = false;

    void awake() override;
    void onDestroy() override;

    void Init() override;
    void SetCurrentScreen(const std::string& sceneName) override;
    void AnalyticsEvent(const std::string& val_name, const std::string& paramName, int val) override;
    void AnalyticsEvent(const std::string& val_name, const std::string& paramName, const std::string& val) override;
    void SpendVirtualCurrency(const std::string& virtualCurrencyName, int val) override;
    void EarnVirtualCurrency(const std::string& virtualCurrencyName, int val) override;
    void LevelUp(int val) override;
    void PostScore(const std::string& fishType, int level, int score) override;

private:
    void OnDependenciesChecked(const platform::analytics::DependencyResult& result);
    void OnApplicationPause(bool paused);
    platform::Action<bool> PauseHandler() {
        return platform::Action<bool>::bind(this, &FirebaseProvider::OnApplicationPause);
    }
};
