// Decides when an interstitial may be shown and keeps one loaded for that moment: none in the
// first three minutes after the ad network is up, then at least a minute between two; a stored
// no-ads date turns them off. Failed loads are retried after 10 s. Shows are counted on the device.
#pragma once

#include <string>

#include "Advertising/IAds.h"
#include "platform/core/LocalDateTime.h"
#include "platform/hook/Action.h"
#include "platform/hook/Hook.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

class AdsManager : public platform::ComponentOf<AdsManager> {
public:
    static inline platform::Ref<AdsManager> instance;
    platform::Ref<IAds> provider;
    std::string level;  // settable on the scene; unused
    static inline platform::Hook<> OnAdsClosed;
    float time0 = 0;           // seconds after AdsLastShowTime before the next interstitial
    bool cls_ads = false;      // unused
    bool isConnected = false;  // unused
    platform::LocalDateTime noAdsDate;
    platform::LocalDateTime AdsLastShowTime = platform::LocalDateTime::minValue();
    platform::LocalDateTime RewardedTimer;  // unused
    bool IsInterstitialLoading = false;
    bool InterstitialFailedToLoad = false;
    float delta = 0;  // unused
    float deltaTime = 40;
    bool debugMode = true;
    bool isInit = false;
    platform::Action<> rewardedCallback;  // unused

    void awake() override;
    void onDestroy() override;

    void onStart();
    bool isInterstitialReady();
    void ShowInterstitial(const std::string& callerClassName);
    void ShowRewarded(const platform::Action<>& callback);
    void UnSubscribeRewarded(const platform::Action<>& callback);
    void onCloseIntestital();

private:
    void AttachEvents();
    void DetachEvents();
    void RequestAdsOnStart();
    void RequestInterstitial();
    platform::Routine RequestInterstitialWithDelay();
    platform::Routine RequestRewardedWithDelay();
    platform::Routine ShowDisableAdsOffer();
    // The count after this show.
    static int CountShow(const char* key);

    // The handlers bound to the hooks of IAds.
    void OnInitializationFinished();
    void OnIsInterstitialLoading(bool isLoading);
    void OnInterstitialReady();
    void OnInterstitialClosed();
    void OnInterstitialFailed();
    void OnRewardedFailed();
    void OnRewardedVideoRewarded();

    void DebugLog(const std::string& line);
    // Reads the stored no-ads date; an unreadable one is replaced by the moment just before now.
    platform::LocalDateTime ReadNoAdsDate();
    bool attached_ = false;  // only the manager that bound the handlers unbinds them
};
