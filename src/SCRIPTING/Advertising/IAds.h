// What the ads manager needs of an ad provider, and the hooks through which a provider reports
// back. The hooks are raised on the main thread.
#pragma once

#include "platform/hook/Hook.h"

class IAds {
public:
    static inline platform::Hook<> InterstitialClosed;
    static inline platform::Hook<> InterstitialFailed;  // a load or a show failed
    static inline platform::Hook<> InterstitialReady;
    static inline platform::Hook<> InterstitialOpened;
    static inline platform::Hook<> RewardedVideoRewarded;
    static inline platform::Hook<> RewardedFailed;
    static inline platform::Hook<> InitializationFinished;
    // Raised with true when an interstitial has loaded.
    static inline platform::Hook<bool> IsInterstitialLoading;

    virtual ~IAds() = default;

    virtual void Init() = 0;
    virtual void ShowRewarded() = 0;
    virtual bool isInterstitialReady() = 0;
    virtual bool isRewardedReady() = 0;
    virtual void RequestInterstitial() = 0;
    virtual void RequestRewarded() = 0;
    virtual void ShowInterstitial() = 0;
};
