// The ad provider over the ad network: each operation is one network call, each network event one
// IAds hook. Impressions that carry revenue go straight to the analytics service as
// "ad_impression"; that handler runs on the network's impression thread and touches nothing else.
#pragma once

#include "Advertising/IAds.h"
#include "platform/hook/Hook.h"
#include "platform/scene/Component.h"
#include "platform/sdk/ads/AdError.h"
#include "platform/sdk/ads/ImpressionData.h"
#include "platform/sdk/ads/Placement.h"

class IronSourceAds : public platform::ComponentOf<IronSourceAds>, public IAds {
public:
    // NOTE: nothing binds or raises these; the adapter reports through the hooks of IAds.
    static inline platform::Hook<> InterstitialClosed;
    static inline platform::Hook<> InterstitialFailed;
    static inline platform::Hook<> InterstitialReady;
    static inline platform::Hook<> InterstitialOpened;
    static inline platform::Hook<> RewardedVideoAdRewarded;
    static inline platform::Hook<> RewardedFailed;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    void Init() override;
    void ShowRewarded() override;
    bool isInterstitialReady() override;
    bool isRewardedReady() override;
    void RequestInterstitial() override;
    void RequestRewarded() override;
    void ShowInterstitial() override;

    void OnApplicationPause(bool isPaused);

    // The network's events.
    void SdkInitializationCompletedEvent();
    void InterstitialAdReadyEvent();
    void InterstitialAdLoadFailedEvent(const platform::ads::AdError& error);
    void InterstitialAdShowFailedEvent(const platform::ads::AdError& error);
    void InterstitialAdOpenedEvent();
    void InterstitialAdClosedEvent();
    void RewardedVideoAdRewardedEvent(const platform::ads::Placement& placement);
    void RewardedVideoAdShowFailedEvent(const platform::ads::AdError& error);
    void ImpressionSuccessEvent(const platform::ads::ImpressionData& impressionData);
};
