// The ad network the game shows its ads through: a local stand-in for an ad-mediation SDK. It
// initialises, loads and shows interstitials and rewarded videos, fails on cue (fill rate), and
// reports every impression with its revenue.
//
// Time: the network runs on its own timeline, advanced by update(now) once per frame on the main
// thread; it never reads the wall clock. Calls made before the first update count from time 0.
// Events: the hooks below are raised on the main thread only; the network posts them to the
// main-thread queue, so nothing is heard before the engine drains it. impressionDataReady is the
// exception: it is raised on the network's impression thread.
// Lifetime: the queue must outlive the network. Events still queued when the network is destroyed
// are dropped; impressions still pending are delivered before the destructor returns.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/LogSink.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Random.h"
#include "platform/hook/Hook.h"
#include "platform/sdk/ads/AdError.h"
#include "platform/sdk/ads/AdNetworkSettings.h"
#include "platform/sdk/ads/AdUnit.h"
#include "platform/sdk/ads/ConcurrentHook.h"
#include "platform/sdk/ads/ImpressionData.h"
#include "platform/sdk/ads/ImpressionDispatcher.h"
#include "platform/sdk/ads/Placement.h"

namespace platform::ads {

class AdNetwork {
public:
    // `log` receives the network's lines, tagged ADS (main thread).
    explicit AdNetwork(MainThreadQueue& mainThread, AdNetworkSettings settings = {}, LogSink log = {});
    ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // Starts initialisation; initializationCompleted follows after the delay. False, with a
    // console line, for a malformed key or a second call. The key is checked, never kept.
    bool init(std::string_view appKey, const std::vector<AdUnit>& adUnits);
    bool isInitialised() const { return initState_ == InitState::done; }
    void update(double nowSeconds);

    // Answered after the delay by interstitialReady or interstitialLoadFailed.
    void loadInterstitial();
    bool isInterstitialReady() const;
    // Opens the loaded interstitial (an empty placement means the default one), or reports
    // interstitialShowFailed when none is loaded or another ad is on screen.
    void showInterstitial(std::string_view placement = {});

    // Rewarded videos load by themselves once the network is up, and again after each show.
    bool isRewardedVideoAvailable() const;
    void showRewardedVideo(std::string_view placement = {});

    bool isShowingAd() const { return showing_.has_value(); }
    // Seconds until the shown ad closes by itself: 0 when none is shown, infinity when it stays.
    double secondsLeft() const;
    // The viewer closes the ad. A rewarded video closed before its end earns nothing.
    void closeAd();

    // Writes what the network was set up with to the console; the key itself is never shown.
    void validateIntegration();
    // While paused the network's timeline stands still: no answers, the shown ad does not count down.
    void onPause(bool paused) { paused_ = paused; }

    const AdNetworkSettings& settings() const { return settings_; }

    Hook<> initializationCompleted;
    Hook<> interstitialReady;
    Hook<const AdError&> interstitialLoadFailed;
    Hook<const AdError&> interstitialShowFailed;
    Hook<> interstitialOpened;
    Hook<> interstitialClosed;
    Hook<const Placement&> rewardedVideoRewarded;
    Hook<const AdError&> rewardedVideoShowFailed;
    Hook<> rewardedVideoOpened;
    Hook<> rewardedVideoClosed;
    ConcurrentHook<const ImpressionData&> impressionDataReady;

private:
    enum class InitState { idle, initialising, done };
    enum class KeyState { notGiven, malformed, wellFormed };
    enum class Slot { empty, loading, ready };
    struct Showing {
        AdUnit unit;
        Placement placement;
        double shownFor = 0;
    };

    template <class... Args>
    void deliver(Hook<Args...>& hook, std::decay_t<Args>... args);
    void say(LogLevel level, std::string_view text) const;
    void sayFromAnyThread(LogLevel level, std::string text);
    bool hasUnit(AdUnit unit) const;
    bool fills();
    std::optional<AdError> cannotShow(AdUnit unit, Slot slot) const;
    void completeInit();
    void completeLoads();
    void startRewardedLoad(double after);
    void startShow(AdUnit unit, Placement placement);
    void finishShow(bool watchedToEnd);

    MainThreadQueue& mainThread_;
    const AdNetworkSettings settings_;
    const LogSink log_;
    Random random_;                                          // its own: the game's shared generator stays untouched
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // posted events check it before raising

    double clock_ = 0;  // the network's own timeline: stands still while paused
    std::optional<double> lastNow_;
    bool paused_ = false;

    KeyState keyState_ = KeyState::notGiven;
    InitState initState_ = InitState::idle;
    double initDue_ = 0;
    std::vector<AdUnit> adUnits_;
    Slot interstitial_ = Slot::empty;
    double interstitialDue_ = 0;
    Slot rewarded_ = Slot::empty;
    double rewardedDue_ = 0;
    std::optional<Showing> showing_;

    ImpressionDispatcher impressions_;  // last: joined first
};

}  // namespace platform::ads
