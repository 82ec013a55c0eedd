/*
 * Simulates an ad network as a small state machine stepped by update(). init, the loads and the
 * shows change state at once, and the answers that take time get a due time on clock_; update()
 * advances that clock and completes whatever has fallen due. Outcomes leave through deliver(),
 * which queues them for the main thread, so the state has already changed when a handler hears of
 * it. Impressions take a separate path through impressions_. A show needs a completed init and a
 * slot filled by a load.
 */
#include "platform/sdk/ads/AdNetwork.h"

#include <algorithm>
#include <limits>
#include <sstream>

#include "platform/sdk/ads/AppKey.h"

namespace platform::ads {

namespace {

constexpr const char* kNetworkName = "pearlsea_exchange";
// Floor for the pause after an unfilled rewarded load: with a delay of 0 and a fill rate of 0 the
// retry would otherwise fall due at once and run again on every update.
constexpr double kMinRewardedRetrySeconds = 1.0;

// Default stream formatting drops trailing zeros: 1.0 prints as "1", 0.25 as "0.25".
std::string number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

}  // namespace

AdNetwork::AdNetwork(MainThreadQueue& mainThread, AdNetworkSettings settings, LogSink log)
    : mainThread_(mainThread),
      settings_(settings.sanitized()),
      log_(std::move(log)),
      random_(settings.seed ? Random(*settings.seed) : Random()),
      impressions_(impressionDataReady, [this](const std::string& why) {
          sayFromAnyThread(LogLevel::error, "an impression handler failed: " + why);
      }) {
    // The raw argument is asked, not settings_: the stored copy is already in range and would have
    // nothing to report.
    for (const std::string& problem : settings.problems()) say(LogLevel::warning, problem);
}

AdNetwork::~AdNetwork() = default;

template <class... Args>
void AdNetwork::deliver(Hook<Args...>& hook, std::decay_t<Args>... args) {
    // The arguments are copied into the task, since the AdError temporaries passed in are gone by
    // the time the queue runs. The hook is captured by reference and, as a member of this network,
    // is valid only while alive_ is, so the weak pointer is checked before it is touched.
    mainThread_.post([alive = std::weak_ptr<int>(alive_), &hook, args...] {
        if (!alive.expired()) hook.raise(args...);
    });
}

void AdNetwork::say(LogLevel level, std::string_view text) const { log_(level, tag::ads, text); }

// The console is main-thread only; the queue outlives the network, and the line needs nothing of it.
void AdNetwork::sayFromAnyThread(LogLevel level, std::string text) {
    if (log_) mainThread_.post([log = log_, level, text = std::move(text)] { log(level, tag::ads, text); });
}

bool AdNetwork::hasUnit(AdUnit unit) const {
    return std::find(adUnits_.begin(), adUnits_.end(), unit) != adUnits_.end();
}

// The two limits return without a draw, so they leave the random sequence where it was. With a
// rate of 0.25, a draw of 0.1 fills and 0.6 does not.
bool AdNetwork::fills() {
    if (settings_.fillRate >= 1.0) return true;
    if (settings_.fillRate <= 0.0) return false;
    return random_.fraction() < settings_.fillRate;
}

bool AdNetwork::init(std::string_view appKey, const std::vector<AdUnit>& adUnits) {
    if (!isWellFormedAppKey(appKey)) {
        // A bad key is recorded only while none was given, so a later bad call cannot hide an
        // earlier well-formed key. initState_ is left alone, so after a malformed first key init
        // can be called again.
        if (keyState_ == KeyState::notGiven) keyState_ = KeyState::malformed;
        say(LogLevel::error, kMalformedAppKeyMessage);
        return false;
    }
    if (initState_ != InitState::idle) {
        say(LogLevel::warning, "init ignored: the network was initialised already");
        return false;
    }
    keyState_ = KeyState::wellFormed;
    adUnits_ = adUnits;
    initState_ = InitState::initialising;
    initDue_ = clock_ + settings_.delaySeconds;
    return true;
}

// The first call only sets the reference time, and a time that runs backwards counts as a step of
// 0. With a delay of 1, an init made before a first update(5) completes at update(6).
void AdNetwork::update(double nowSeconds) {
    const double step = lastNow_ ? std::max(0.0, nowSeconds - *lastNow_) : 0.0;
    lastNow_ = nowSeconds;
    // lastNow_ is stored before this return, so time spent paused is dropped instead of arriving
    // as one jump on resuming. With the network off the clock never moves, and an accepted init
    // stays initialising.
    if (paused_ || settings_.off) return;
    clock_ += step;
    completeInit();
    completeLoads();
    if (showing_ && settings_.showSeconds > 0) {
        showing_->shownFor += step;
        if (showing_->shownFor >= settings_.showSeconds) finishShow(true);
    }
}

void AdNetwork::completeInit() {
    if (initState_ != InitState::initialising || clock_ < initDue_) return;
    initState_ = InitState::done;
    deliver(initializationCompleted);
    if (hasUnit(AdUnit::rewardedVideo)) startRewardedLoad(settings_.delaySeconds);
}

void AdNetwork::completeLoads() {
    if (interstitial_ == Slot::loading && clock_ >= interstitialDue_) {
        if (fills()) {
            interstitial_ = Slot::ready;
            deliver(interstitialReady);
        } else {
            interstitial_ = Slot::empty;
            deliver(interstitialLoadFailed,
                    AdError{AdError::noFill, "No fill: the network had no ad for this request"});
        }
    }
    if (rewarded_ == Slot::loading && clock_ >= rewardedDue_) {
        if (fills()) {
            rewarded_ = Slot::ready;
        } else {
            // Nobody asks for rewarded videos: the network keeps trying on its own.
            startRewardedLoad(std::max(settings_.delaySeconds, kMinRewardedRetrySeconds));
        }
    }
}

void AdNetwork::startRewardedLoad(double after) {
    rewarded_ = Slot::loading;
    rewardedDue_ = clock_ + after;
}

void AdNetwork::loadInterstitial() {
    if (settings_.off) return;
    // Before init adUnits_ is empty and the unit would look missing, so an idle network falls
    // through to the notInitialised answer.
    if (!hasUnit(AdUnit::interstitial) && initState_ != InitState::idle) {
        deliver(interstitialLoadFailed, AdError{AdError::unitNotSetUp, "The interstitial unit was not set up at init"});
        return;
    }
    if (initState_ != InitState::done) {
        deliver(interstitialLoadFailed,
                AdError{AdError::notInitialised, "Load before the network finished initialising"});
        return;
    }
    // Every load gets an answer: one already loaded is reported again, one under way will answer.
    if (interstitial_ == Slot::ready) deliver(interstitialReady);
    if (interstitial_ != Slot::empty) return;
    interstitial_ = Slot::loading;
    interstitialDue_ = clock_ + settings_.delaySeconds;
}

bool AdNetwork::isInterstitialReady() const { return !settings_.off && interstitial_ == Slot::ready; }

bool AdNetwork::isRewardedVideoAvailable() const { return !settings_.off && rewarded_ == Slot::ready; }

// The first matching reason wins. The unit is checked only once init is done, so a show during
// initialisation reports notInitialised even for a unit that was left out, where loadInterstitial
// already reports unitNotSetUp.
std::optional<AdError> AdNetwork::cannotShow(AdUnit unit, Slot slot) const {
    if (showing_) return AdError{AdError::alreadyShowing, "Another ad is on screen"};
    if (!hasUnit(unit) && initState_ == InitState::done) {
        return AdError{AdError::unitNotSetUp, "The " + std::string(adUnitName(unit)) + " unit was not set up at init"};
    }
    if (initState_ != InitState::done) {
        return AdError{AdError::notInitialised, "Show before the network finished initialising"};
    }
    if (slot != Slot::ready) return AdError{AdError::notLoaded, "No ad is loaded for this show"};
    return std::nullopt;
}

void AdNetwork::showInterstitial(std::string_view placement) {
    if (settings_.off) return;
    if (auto error = cannotShow(AdUnit::interstitial, interstitial_)) {
        deliver(interstitialShowFailed, *error);
        return;
    }
    // The ad is used up here; the next one needs a new loadInterstitial(), which may be called
    // while this one is on screen.
    interstitial_ = Slot::empty;
    startShow(AdUnit::interstitial,
              {placement.empty() ? kDefaultInterstitialPlacement : std::string(placement), "", 0});
}

void AdNetwork::showRewardedVideo(std::string_view placement) {
    if (settings_.off) return;
    if (auto error = cannotShow(AdUnit::rewardedVideo, rewarded_)) {
        deliver(rewardedVideoShowFailed, *error);
        return;
    }
    rewarded_ = Slot::empty;
    startShow(AdUnit::rewardedVideo,
              {placement.empty() ? kDefaultRewardedPlacement : std::string(placement), "Reward", 1});
}

void AdNetwork::startShow(AdUnit unit, Placement placement) {
    const std::string unitName(adUnitName(unit));
    impressions_.post({kNetworkName, "local_" + unitName, unitName, placement.name, settings_.impressionRevenue});
    showing_ = Showing{unit, std::move(placement), 0.0};
    deliver(unit == AdUnit::interstitial ? interstitialOpened : rewardedVideoOpened);
}

double AdNetwork::secondsLeft() const {
    if (!showing_) return 0.0;
    if (settings_.showSeconds <= 0) return std::numeric_limits<double>::infinity();
    return std::max(0.0, settings_.showSeconds - showing_->shownFor);
}

void AdNetwork::closeAd() {
    if (!showing_) return;
    // An ad without a time limit counts as watched whenever it is closed. With a show time of 2,
    // closing a rewarded video at 1.5 queues the closed event without a reward.
    finishShow(settings_.showSeconds <= 0 || showing_->shownFor >= settings_.showSeconds);
}

// The showing is moved out because the reward event still needs its placement after showing_ is
// reset. The reward is queued ahead of the closed event.
void AdNetwork::finishShow(bool watchedToEnd) {
    Showing shown = std::move(*showing_);
    showing_.reset();
    if (shown.unit == AdUnit::interstitial) {
        deliver(interstitialClosed);
        return;
    }
    if (watchedToEnd) deliver(rewardedVideoRewarded, shown.placement);
    deliver(rewardedVideoClosed);
    startRewardedLoad(settings_.delaySeconds);
}

void AdNetwork::validateIntegration() {
    say(LogLevel::info, "integration check");
    switch (keyState_) {
        case KeyState::notGiven:
            say(LogLevel::info, "application key: not given yet (call init)");
            break;
        case KeyState::malformed:
            say(LogLevel::info, "application key: malformed");
            break;
        case KeyState::wellFormed:
            say(LogLevel::info, "application key: well formed");
            break;
    }
    std::string units;
    for (AdUnit unit : adUnits_) units += (units.empty() ? "" : ", ") + std::string(adUnitName(unit));
    say(LogLevel::info, "ad units: " + (units.empty() ? std::string("none") : units));
    if (settings_.off) {
        say(LogLevel::info, "network: off, nothing will answer");
    } else {
        say(LogLevel::info, "network: fill " + number(settings_.fillRate) + ", delay " +
                                number(settings_.delaySeconds) + " s, show " + number(settings_.showSeconds) + " s");
    }
    say(LogLevel::info, "impression listeners: " + std::to_string(impressionDataReady.size()));
    say(LogLevel::info, "integration check done");
}

}  // namespace platform::ads
