// What the analytics facade needs of an analytics provider, and the hook through which a provider
// says it has become ready (raised once, on the main thread).
#pragma once

#include <string>

#include "platform/hook/Hook.h"

class IAnalytics {
public:
    static inline platform::Hook<> OnInitialized;

    virtual ~IAnalytics() = default;

    virtual void Init() = 0;
    virtual void SetCurrentScreen(const std::string& sceneName) = 0;
    virtual void AnalyticsEvent(const std::string& val_name, const std::string& paramName, int val) = 0;
    virtual void AnalyticsEvent(const std::string& val_name, const std::string& paramName, const std::string& val) = 0;
    virtual void SpendVirtualCurrency(const std::string& virtualCurrencyName, int val) = 0;
    virtual void EarnVirtualCurrency(const std::string& virtualCurrencyName, int val) = 0;
    virtual void LevelUp(int val) = 0;
    virtual void PostScore(const std::string& fishType, int level, int score) = 0;
};
