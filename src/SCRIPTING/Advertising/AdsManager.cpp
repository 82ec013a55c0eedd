/*
 * Runs the ad cycle on one surviving AdsManager, which talks to the IAds component of its own game
 * object. Requests go out through that provider, and results come back through the process-wide
 * IAds hooks. Start-up runs in order: handlers are attached, the provider is initialised, and its
 * finished event sets isInit, reads the no-ads date and makes the first requests. After that,
 * failures retry through delayed routines, while each interstitial shown asks for the next.
 * AdsLastShowTime and time0 together hold back the next show.
 */
#include "Advertising/AdsManager.h"

#include <optional>

#include "FAnalytics/FAnalytics.h"
#include "Global.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/engine/Engine.h"

using platform::LocalDateTime;

namespace {

// Stored counts live under these names, so renaming one abandons the count already kept.
constexpr const char* kInterstitialShowKey = "USER_ADS_INTERSTITIAL_SHOW";
constexpr const char* kRewardedShowKey = "USER_ADS_REWARDED_SHOW";
// Where an unreadable no-ads date is kept, so replacing it loses nothing.
constexpr const char* kNoAdsUnreadableKey = "NoAdsDateTime_unreadable";

const char* text(bool value) { return value ? "True" : "False"; }

// DetachEvents builds its Actions anew instead of keeping those it added, so both calls must pass
// the same target and method.
template <class... Args>
platform::Action<Args...> handler(AdsManager* target, void (AdsManager::*method)(Args...)) {
    return platform::Action<Args...>::bind(target, method);
}

}  // namespace

void AdsManager::awake() {
    if (!instance) {
        instance = self<AdsManager>();
    } else if (instance.get() != this) {
        // A duplicate takes its whole game object with it and returns before attaching handlers,
        // so events still reach the first instance alone.
        platform::destroy(gameObject());
        return;
    }
    platform::dontDestroyOnLoad(gameObject());
    AttachEvents();
    provider = gameObject().componentRef<IAds>();
}

// The hooks are process-wide and outlive this object: leave none of its handlers behind.
void AdsManager::onDestroy() { DetachEvents(); }

void AdsManager::AttachEvents() {
    IAds::InitializationFinished.add(handler(this, &AdsManager::OnInitializationFinished));
    IAds::IsInterstitialLoading.add(handler(this, &AdsManager::OnIsInterstitialLoading));
    IAds::InterstitialReady.add(handler(this, &AdsManager::OnInterstitialReady));
    IAds::InterstitialClosed.add(handler(this, &AdsManager::OnInterstitialClosed));
    IAds::InterstitialFailed.add(handler(this, &AdsManager::OnInterstitialFailed));
    IAds::RewardedFailed.add(handler(this, &AdsManager::OnRewardedFailed));
    IAds::RewardedVideoRewarded.add(handler(this, &AdsManager::OnRewardedVideoRewarded));
    attached_ = true;
}

// The flag makes a second call do nothing. This list must mirror AttachEvents, or a handler stays
// bound to a destroyed object.
void AdsManager::DetachEvents() {
    if (!attached_) return;
    attached_ = false;
    IAds::InitializationFinished.remove(handler(this, &AdsManager::OnInitializationFinished));
    IAds::IsInterstitialLoading.remove(handler(this, &AdsManager::OnIsInterstitialLoading));
    IAds::InterstitialReady.remove(handler(this, &AdsManager::OnInterstitialReady));
    IAds::InterstitialClosed.remove(handler(this, &AdsManager::OnInterstitialClosed));
    IAds::InterstitialFailed.remove(handler(this, &AdsManager::OnInterstitialFailed));
    IAds::RewardedFailed.remove(handler(this, &AdsManager::OnRewardedFailed));
    IAds::RewardedVideoRewarded.remove(handler(this, &AdsManager::OnRewardedVideoRewarded));
}

void AdsManager::DebugLog(const std::string& line) {
    if (debugMode) platform::engine().console().log(line);
}

void AdsManager::onStart() {
    if (!provider) return;
    // The reference cast throws std::bad_cast if the provider is not also a Component.
    platform::engine().console().log("Initializing " + dynamic_cast<platform::Component&>(*provider).typeName() +
                                     "...");
    provider->Init();
}

void AdsManager::OnInitializationFinished() {
    if (isInit) return;
    DebugLog("Initialization finished AdsManager.");
    FAnalytics::Instance->LogEvent("ADS_INIT", "", 1, false);
    // Must precede RequestAdsOnStart, since RequestInterstitial returns early while this is false.
    isInit = true;
    RequestAdsOnStart();
}

void AdsManager::OnIsInterstitialLoading(bool isLoading) {
    DebugLog(std::string("IsInterstitialLoading ") + text(IsInterstitialLoading));
    IsInterstitialLoading = isLoading;
}

void AdsManager::OnInterstitialReady() {
    IsInterstitialLoading = false;
    InterstitialFailedToLoad = false;
}

void AdsManager::OnInterstitialClosed() { OnAdsClosed.raise(); }

void AdsManager::OnInterstitialFailed() {
    // Blocks every interstitial request until the delayed routine clears it.
    InterstitialFailedToLoad = true;
    startRoutine(RequestInterstitialWithDelay());
}

void AdsManager::OnRewardedFailed() { startRoutine(RequestRewardedWithDelay()); }

void AdsManager::OnRewardedVideoRewarded() {}

// Yields a usable date in every case: the stored one if it parses, otherwise one second ago, which
// counts as ads allowed. Empty text is replaced without a log line.
LocalDateTime AdsManager::ReadNoAdsDate() {
    const std::string stored = Global::NoAdsDateTime();
    if (const std::optional<LocalDateTime> parsed = LocalDateTime::parse(stored)) return *parsed;
    if (!stored.empty()) {
        if (!platform::PlayerPrefs::setString(kNoAdsUnreadableKey, stored)) {
            // Nothing is replaced that could not be kept aside; ads still count from now.
            platform::engine().console().log("NoAdsDateTime: the stored text \"" + stored +
                                             "\" is not a date-time and cannot be kept aside; it is left as it is");
            return LocalDateTime::now().addSeconds(-1);
        }
        platform::engine().console().log("NoAdsDateTime: the stored text \"" + stored +
                                         "\" is not a date-time; it is kept under \"" + kNoAdsUnreadableKey +
                                         "\" and replaced by the moment before ads start");
    }
    const LocalDateTime justBefore = LocalDateTime::now().addSeconds(-1);
    Global::NoAdsDateTime(justBefore.toText());
    return justBefore;
}

void AdsManager::RequestAdsOnStart() {
    noAdsDate = ReadNoAdsDate();
    // Ads are off only while the date lies more than a day ahead: 30 hours ahead gives 0, 18 hours
    // ahead gives 1.
    const int allowed = noAdsDate > LocalDateTime::now().addDays(1) ? 0 : 1;
    Global::ads(allowed);
    DebugLog(std::to_string(allowed) + " == 1");
    // A time in the future makes the elapsed seconds negative. One minute after start they are
    // -120, below a time0 of 0, so no interstitial counts as ready for the first three minutes.
    AdsLastShowTime = LocalDateTime::now().addMinutes(3);
    if (Global::ads() == 1) RequestInterstitial();
    time0 = 0;
    if (!provider->isRewardedReady()) startRoutine(RequestRewardedWithDelay());
}

bool AdsManager::isInterstitialReady() {
    if (Global::ads() == 0) return false;
    if (LocalDateTime::now().secondsSince(AdsLastShowTime) < time0) return false;
    if (!provider || !provider->isInterstitialReady()) return false;
    DebugLog("isInterstitialReady() true");
    return true;
}

void AdsManager::RequestInterstitial() {
    FAnalytics::Instance->LogEvent("ADS_REQUEST", "", 1, false);
    DebugLog(std::string("Requesting interstitial IsInterstitialLoading: ") + text(IsInterstitialLoading) +
             " InterstitialFailedToLoad: " + text(InterstitialFailedToLoad) + "...");
    if (!isInit) return;
    // Asks only when nothing is ready, loading or waiting out a failure, so repeated calls do not
    // pile up requests.
    if (!provider || provider->isInterstitialReady() || IsInterstitialLoading || InterstitialFailedToLoad) return;
    DebugLog("Requesting interstitial...");
    provider->RequestInterstitial();
}

// One more show under `key`, in one step for the store: another game counting on the same store
// at once loses none of its shows, nor this one.
int AdsManager::CountShow(const char* key) {
    return platform::PlayerPrefs::update([key] {
        const int shown = platform::PlayerPrefs::getInt(key) + 1;
        platform::PlayerPrefs::setInt(key, shown);
        return shown;
    });
}

// Checks neither readiness nor the provider, so call it only after isInterstitialReady() returns
// true.
void AdsManager::ShowInterstitial(const std::string& callerClassName) {
    DebugLog("Show interstitial");
    // The gap between shows is these 20 seconds plus deltaTime: with a deltaTime of 40, the next
    // is allowed 60 seconds after this one.
    AdsLastShowTime = LocalDateTime::now().addSeconds(20);
    provider->ShowInterstitial();
    const int shown = CountShow(kInterstitialShowKey);
    FAnalytics::Instance->LogEvent("ads_show", "total", shown, false);
    FAnalytics::Instance->LogEvent("ads_show", "value", callerClassName, false);
    // Cleared before the request below, which would otherwise return at its loading check.
    IsInterstitialLoading = false;
    time0 = deltaTime;
    RequestInterstitial();
}

// The callback joins a process-wide hook before the show starts, so even an immediate reward
// reaches it. It stays there until UnSubscribeRewarded, and would fire for later rewards too.
void AdsManager::ShowRewarded(const platform::Action<>& callback) {
    IAds::RewardedVideoRewarded.add(callback);
    provider->ShowRewarded();
    CountShow(kRewardedShowKey);
}

// Also fetches the next rewarded ad, so a caller that skips this leaves its callback hooked and
// requests no replacement here.
void AdsManager::UnSubscribeRewarded(const platform::Action<>& callback) {
    IAds::RewardedVideoRewarded.remove(callback);
    provider->RequestRewarded();
}

void AdsManager::onCloseIntestital() {}

// Another failure starts this routine again, giving a retry about every ten seconds. The flag has
// to be cleared first, or the request would be refused.
platform::Routine AdsManager::RequestInterstitialWithDelay() {
    co_await platform::WaitForSeconds{10};
    InterstitialFailedToLoad = false;
    RequestInterstitial();
}

// Serves both the first rewarded request and each retry after a failure; it does not depend on
// Global::ads.
platform::Routine AdsManager::RequestRewardedWithDelay() {
    co_await platform::WaitForSeconds{10};
    provider->RequestRewarded();
}

platform::Routine AdsManager::ShowDisableAdsOffer() { co_await platform::WaitForSeconds{22}; }
