/*
 * Bridges the ad network service and the static hooks of IAds. Calls go out through Init and the
 * request, show and readiness methods, each of which looks the network up afresh and does nothing,
 * or answers false, when there is none. Results come back later as network events, and the
 * handlers bound in onEnable turn them into IAds hooks. The component keeps no state of its own,
 * so a caller learns how a request ended only from those hooks.
 */
#include "Advertising/IronSourceAds.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/sdk/Services.h"
#include "platform/sdk/ads/AdNetwork.h"
#include "platform/sdk/analytics/AnalyticsService.h"
#include "platform/sdk/analytics/EventNames.h"

namespace ads = platform::ads;
namespace analytics = platform::analytics;
using platform::sdk::Services;

namespace {

// A build setting (checked when the build is configured); passed to the network, never shown.
constexpr const char* kAppKey = PEARLSEA_ADS_APP_KEY;

// Both the class and the argument list are deduced from the method pointer, so OnApplicationPause
// gives an Action<bool>. Adding and removing each build their own Action, so removal relies on two
// Actions with the same target and method counting as equal.
template <class... Args, class T>
platform::Action<Args...> handler(T* target, void (T::*method)(Args...)) {
    return platform::Action<Args...>::bind(target, method);
}

}  // namespace

// Bound from awake to onDestroy rather than with the network events, so pauses still reach the
// network while the component is disabled.
void IronSourceAds::awake() {
    platform::engine().application().pauseChanged.add(handler(this, &IronSourceAds::OnApplicationPause));
}

// Has to run before Init: a completion event raised while nothing is bound would never become
// InitializationFinished. Each handler added here needs its matching remove in onDisable, or the
// network would keep calling into a component that is disabled or gone.
void IronSourceAds::onEnable() {
    ads::AdNetwork* network = Services::ads();
    if (!network) return;
    network->initializationCompleted.add(handler(this, &IronSourceAds::SdkInitializationCompletedEvent));
    network->interstitialReady.add(handler(this, &IronSourceAds::InterstitialAdReadyEvent));
    network->interstitialLoadFailed.add(handler(this, &IronSourceAds::InterstitialAdLoadFailedEvent));
    network->interstitialShowFailed.add(handler(this, &IronSourceAds::InterstitialAdShowFailedEvent));
    network->interstitialOpened.add(handler(this, &IronSourceAds::InterstitialAdOpenedEvent));
    network->interstitialClosed.add(handler(this, &IronSourceAds::InterstitialAdClosedEvent));
    network->rewardedVideoRewarded.add(handler(this, &IronSourceAds::RewardedVideoAdRewardedEvent));
    network->rewardedVideoShowFailed.add(handler(this, &IronSourceAds::RewardedVideoAdShowFailedEvent));
    network->impressionDataReady.add(handler(this, &IronSourceAds::ImpressionSuccessEvent));
}

void IronSourceAds::onDisable() {
    ads::AdNetwork* network = Services::ads();
    if (!network) return;
    network->initializationCompleted.remove(handler(this, &IronSourceAds::SdkInitializationCompletedEvent));
    network->interstitialReady.remove(handler(this, &IronSourceAds::InterstitialAdReadyEvent));
    network->interstitialLoadFailed.remove(handler(this, &IronSourceAds::InterstitialAdLoadFailedEvent));
    network->interstitialShowFailed.remove(handler(this, &IronSourceAds::InterstitialAdShowFailedEvent));
    network->interstitialOpened.remove(handler(this, &IronSourceAds::InterstitialAdOpenedEvent));
    network->interstitialClosed.remove(handler(this, &IronSourceAds::InterstitialAdClosedEvent));
    network->rewardedVideoRewarded.remove(handler(this, &IronSourceAds::RewardedVideoAdRewardedEvent));
    network->rewardedVideoShowFailed.remove(handler(this, &IronSourceAds::RewardedVideoAdShowFailedEvent));
    // Once this returns, no impression thread is inside our handler.
    network->impressionDataReady.remove(handler(this, &IronSourceAds::ImpressionSuccessEvent));
}

void IronSourceAds::onDestroy() {
    platform::engine().application().pauseChanged.remove(handler(this, &IronSourceAds::OnApplicationPause));
}

// Only starts the initialisation; the end of it arrives through SdkInitializationCompletedEvent.
// Without a network the method logs and returns, and InitializationFinished is not raised.
void IronSourceAds::Init() {
    ads::AdNetwork* network = Services::ads();
    if (!network) {
        platform::engine().console().log("IronSourceAds: no ad network is installed; no ads this run");
        return;
    }
    network->init(kAppKey, {ads::AdUnit::rewardedVideo, ads::AdUnit::interstitial});
}

void IronSourceAds::ShowRewarded() {
    if (ads::AdNetwork* network = Services::ads()) network->showRewardedVideo();
}

// False means either that there is no network or that nothing is loaded; the caller cannot tell
// the two apart.
bool IronSourceAds::isInterstitialReady() {
    ads::AdNetwork* network = Services::ads();
    return network && network->isInterstitialReady();
}

bool IronSourceAds::isRewardedReady() {
    ads::AdNetwork* network = Services::ads();
    return network && network->isRewardedVideoAvailable();
}

// The outcome arrives as an event: a load raises IsInterstitialLoading with true, a failure raises
// InterstitialFailed. With no network neither follows, so a caller must not wait on them without a
// limit.
void IronSourceAds::RequestInterstitial() {
    if (ads::AdNetwork* network = Services::ads()) network->loadInterstitial();
}

void IronSourceAds::RequestRewarded() {}

// Does not check readiness itself; callers ask isInterstitialReady first. A show that fails comes
// back as InterstitialFailed.
void IronSourceAds::ShowInterstitial() {
    if (ads::AdNetwork* network = Services::ads()) network->showInterstitial();
}

void IronSourceAds::OnApplicationPause(bool isPaused) {
    if (ads::AdNetwork* network = Services::ads()) network->onPause(isPaused);
}

void IronSourceAds::SdkInitializationCompletedEvent() {
    platform::engine().console().log("Successfull IronSource initializing");
    if (ads::AdNetwork* network = Services::ads()) network->validateIntegration();
    // Raised last, because a listener may request an interstitial from inside its handler, and by
    // then the network has reported itself ready.
    IAds::InitializationFinished.raise();
}

// A finished load is reported through this flag hook; the adapter does not raise
// IAds::InterstitialReady, so listeners have to bind to this one.
void IronSourceAds::InterstitialAdReadyEvent() { IAds::IsInterstitialLoading.raise(true); }

// The IAds:: prefix matters in these handlers: the class declares its own hooks with some of the
// same names, and an unqualified InterstitialFailed would raise that one, which has no listeners.
// The error details are dropped here.
void IronSourceAds::InterstitialAdLoadFailedEvent(const ads::AdError&) { IAds::InterstitialFailed.raise(); }

void IronSourceAds::InterstitialAdShowFailedEvent(const ads::AdError&) { IAds::InterstitialFailed.raise(); }

void IronSourceAds::InterstitialAdOpenedEvent() { IAds::InterstitialOpened.raise(); }

void IronSourceAds::InterstitialAdClosedEvent() { IAds::InterstitialClosed.raise(); }

// The placement is not passed on, so a listener learns that a reward was earned but not for which
// placement.
void IronSourceAds::RewardedVideoAdRewardedEvent(const ads::Placement&) { IAds::RewardedVideoRewarded.raise(); }

void IronSourceAds::RewardedVideoAdShowFailedEvent(const ads::AdError&) { IAds::RewardedFailed.raise(); }

// NOTE: the network's impression thread: only the impression and the analytics service here.
void IronSourceAds::ImpressionSuccessEvent(const ads::ImpressionData& impressionData) {
    // Revenue is optional, and the dereference in the event below depends on this check. An
    // impression without it is not logged at all, rather than logged as zero.
    if (!impressionData.revenue) return;
    analytics::AnalyticsService* service = Services::analytics();
    if (!service) return;
    service->logEvent(analytics::events::adImpression,
                      {{std::string(analytics::params::adPlatform), "ironSource"},
                       {std::string(analytics::params::adSource), impressionData.adNetwork},
                       {std::string(analytics::params::adUnitName), impressionData.instanceName},
                       {std::string(analytics::params::adFormat), impressionData.adUnit},
                       {std::string(analytics::params::currency), "USD"},
                       {std::string(analytics::params::value), *impressionData.revenue}});
}
