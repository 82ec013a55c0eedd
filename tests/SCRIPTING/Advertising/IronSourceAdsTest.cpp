// The ad network adapter: each network event becomes one IAds hook, subscriptions follow the
// enabled flag, pause reaches the network, and impressions with revenue become "ad_impression".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "SCRIPTING/Advertising/AdsFixture.h"
#include "platform/sdk/analytics/EventNames.h"

namespace servicestest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Hears every hook of IAds as a word, for as long as it lives.
class HookRecorder {
public:
    // Subscribes the same stored handler objects that the destructor later removes.
    // IsInterstitialLoading passes a bool, so it can't sit in the list of argument-free hooks and
    // is added by itself.
    HookRecorder() {
        for (auto& [hook, handler] : plain_) hook->add(handler);
        IAds::IsInterstitialLoading.add(loading_);
    }
    // The hooks are static members of IAds and outlive this object, while the handlers capture
    // `this`. Leaving one subscribed would let a later event write into a destroyed recorder.
    ~HookRecorder() {
        for (auto& [hook, handler] : plain_) hook->remove(handler);
        IAds::IsInterstitialLoading.remove(loading_);
    }
    // A copy would carry handlers whose captured `this` still points at the original, so copying
    // is ruled out.
    HookRecorder(const HookRecorder&) = delete;
    HookRecorder& operator=(const HookRecorder&) = delete;

    // Hands over what was heard and leaves the list empty, so two calls in a row split the events
    // into before and after. Tests use this to drop the start-up events.
    std::vector<std::string> take() { return std::exchange(heard_, {}); }

private:
    // Keeps the bare pointer, not a copy of the text, so the name must outlive the handler; the
    // string literals passed below do.
    platform::Action<> word(const char* name) {
        return platform::Action<>([this, name] { heard_.push_back(name); });
    }

    std::vector<std::string> heard_;
    // Constructor and destructor both walk this list, so a hook added here is subscribed and
    // unsubscribed without further edits.
    std::vector<std::pair<platform::Hook<>*, platform::Action<>>> plain_{
        {&IAds::InterstitialClosed, word("InterstitialClosed")},
        {&IAds::InterstitialFailed, word("InterstitialFailed")},
        {&IAds::InterstitialReady, word("InterstitialReady")},
        {&IAds::InterstitialOpened, word("InterstitialOpened")},
        {&IAds::RewardedVideoRewarded, word("RewardedVideoRewarded")},
        {&IAds::RewardedFailed, word("RewardedFailed")},
        {&IAds::InitializationFinished, word("InitializationFinished")},
    };
    // The value becomes part of the word, so a test can tell "IsInterstitialLoading:True" from the
    // False form.
    platform::Action<bool> loading_{
        [this](bool value) { heard_.push_back(std::string("IsInterstitialLoading:") + (value ? "True" : "False")); }};
};

class IronSourceAdsTest : public AdsTest {
protected:
    IronSourceAds& adapter() { return *serviceObject<IronSourceAds>("AdsManager").getComponent<IronSourceAds>(); }
    // An adapter whose network is up, with what it heard so far taken away.
    IronSourceAds& initialised(HookRecorder& heard) {
        // Init gives its answer later, so 1.5 s of game time is played before the check. The check
        // itself empties the recorder, and what a test reads afterwards starts with its own
        // events.
        IronSourceAds& ads = adapter();
        ads.Init();
        playFor(1.5);
        EXPECT_THAT(heard.take(), ElementsAre("InitializationFinished"));
        return ads;
    }
    // The network goes (delivering the impressions still on their way); the analytics service stays.
    void settleImpressions() {
        // The services are reinstalled without the network before it is destroyed, so they are not
        // left holding a pointer to a dead object.
        platform::sdk::Services::install(analytics.get(), nullptr);
        network.reset();
    }
};

TEST_F(IronSourceAdsTest, InitialisationIsReportedValidatedAndPassedOn) {
    startRun();
    HookRecorder heard;
    IronSourceAds& ads = adapter();
    ads.Init();
    // Nothing may be reported from inside Init itself; the hook comes once frames have run.
    EXPECT_THAT(heard.take(), IsEmpty());
    playFor(1.5);
    EXPECT_THAT(heard.take(), ElementsAre("InitializationFinished"));
    EXPECT_EQ(lines("Successfull IronSource initializing"), 1u);
    EXPECT_EQ(lines("ADS: integration check"), 1u);
    EXPECT_EQ(lines("ADS: application key: well formed"), 1u);
    EXPECT_EQ(lines("ADS: ad units: rewarded_video, interstitial"), 1u);
    // The log may say that the key is well formed but must not contain it, so every console line
    // is searched for its text.
    for (const std::string& line : console()) EXPECT_EQ(line.find(PEARLSEA_ADS_APP_KEY), std::string::npos) << line;
}

// What the adapter reports after one call, with the network set up as given.
struct EventCase {
    // Doubles as the name of the generated test, so it may hold letters, digits and underscores
    // alone and must be unique in the suite.
    const char* why;
    // In the cases below, 1.0 lets a requested interstitial load and 0.0 makes the request end in
    // InterstitialFailed.
    double fillRate;
    // `play` lets game time pass in frames.
    std::function<void(IronSourceAds&, const std::function<void(double)>& play)> act;
    // The complete list in order: an extra hook, a missing one or a swapped pair fails the case.
    std::vector<std::string> heard;
};

// GoogleTest finds this by argument lookup and prints the case's name on failure; without it the
// struct would be dumped as raw bytes.
void PrintTo(const EventCase& c, std::ostream* out) { *out << c.why; }

class AdapterEventTest : public IronSourceAdsTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(AdapterEventTest, EachNetworkEventBecomesOneHook) {
    const EventCase& c = GetParam();
    RunSettings settings;
    // The fill rate belongs to the run's settings, so it has to be set before startRun.
    settings.ads.fillRate = c.fillRate;
    startRun(settings);
    HookRecorder heard;
    IronSourceAds& ads = initialised(heard);
    c.act(ads, [this](double seconds) { playFor(seconds); });
    // Leaves time for late events after the action. An interstitial stays up for 2 s, so 4 s also
    // covers its InterstitialClosed.
    playFor(4.0);
    EXPECT_EQ(heard.take(), c.heard);
}

// The recorder listens to InterstitialReady too, yet no case expects it: if a load raised that
// hook as well, the first case would fail.
INSTANTIATE_TEST_SUITE_P(
    Events, AdapterEventTest,
    ::testing::Values(
        EventCase{"a_loaded_interstitial_is_reported_only_as_loading_true",
                  1.0,
                  [](IronSourceAds& ads, const std::function<void(double)>&) { ads.RequestInterstitial(); },
                  {"IsInterstitialLoading:True"}},
        EventCase{"a_load_failure",
                  0.0,
                  [](IronSourceAds& ads, const std::function<void(double)>&) { ads.RequestInterstitial(); },
                  {"InterstitialFailed"}},
        EventCase{"a_show_failure_reads_the_same_as_a_load_failure",
                  1.0,
                  [](IronSourceAds& ads, const std::function<void(double)>&) { ads.ShowInterstitial(); },
                  {"InterstitialFailed"}},
        EventCase{"a_shown_interstitial_opens_and_closes",
                  1.0,
                  [](IronSourceAds& ads, const std::function<void(double)>& play) {
                      ads.RequestInterstitial();
                      play(1.5);
                      // A failed ASSERT leaves just this lambda, not the test body; the list
                      // comparison afterwards still runs.
                      ASSERT_TRUE(ads.isInterstitialReady());
                      ads.ShowInterstitial();
                      // Checked with no frame in between: showing uses up the loaded ad at once.
                      EXPECT_FALSE(ads.isInterstitialReady());
                  },
                  {"IsInterstitialLoading:True", "InterstitialOpened", "InterstitialClosed"}},
        EventCase{"a_rewarded_video_watched_to_its_end",
                  1.0,
                  [](IronSourceAds& ads, const std::function<void(double)>& play) {
                      play(1.5);  // the network loads rewarded videos by itself
                      ASSERT_TRUE(ads.isRewardedReady());
                      ads.ShowRewarded();
                  },
                  {"RewardedVideoRewarded"}},
        EventCase{"a_rewarded_video_shown_before_one_is_available",
                  1.0,
                  [](IronSourceAds& ads, const std::function<void(double)>&) {
                      // Confirms the premise of the case: the time played during initialisation
                      // isn't enough for a rewarded video to have loaded.
                      ASSERT_FALSE(ads.isRewardedReady());
                      ads.ShowRewarded();
                  },
                  {"RewardedFailed"}},
        EventCase{"asking_for_a_rewarded_video_does_nothing",
                  1.0,
                  [](IronSourceAds& ads, const std::function<void(double)>&) { ads.RequestRewarded(); },
                  {}}),
    [](const auto& info) { return std::string(info.param.why); });

TEST_F(IronSourceAdsTest, SubscriptionsFollowTheEnabledFlag) {
    startRun();
    HookRecorder heard;
    IronSourceAds& ads = adapter();
    ads.Init();
    // Disabled between the call to Init and its answer, so the network finishes while the adapter
    // isn't listening. The missed event isn't replayed later: the last check hears the loading
    // event and no InitializationFinished.
    ads.setEnabled(false);
    playFor(1.5);
    EXPECT_THAT(heard.take(), IsEmpty()) << "a disabled adapter hears nothing";
    EXPECT_EQ(lines("Successfull IronSource initializing"), 0u);

    // If disabling left a subscription behind, the second enabling would add another and the
    // loading event would be heard twice.
    ads.setEnabled(true);
    ads.setEnabled(false);
    ads.setEnabled(true);
    ads.RequestInterstitial();
    playFor(1.5);
    EXPECT_THAT(heard.take(), ElementsAre("IsInterstitialLoading:True")) << "each event reaches it once";
}

TEST_F(IronSourceAdsTest, PauseHoldsTheNetworkUntilResumed) {
    startRun();
    HookRecorder heard;
    IronSourceAds& ads = adapter();
    ads.Init();
    // Paused before the network has answered. The 5 s that follow would be ample otherwise, since
    // 1.5 s is enough in a running game.
    engine->application().setPaused(true);
    playFor(5.0);
    EXPECT_THAT(heard.take(), IsEmpty());
    engine->application().setPaused(false);
    playFor(1.5);
    // The held answer arrives after the pause, once, and isn't lost.
    EXPECT_THAT(heard.take(), ElementsAre("InitializationFinished"));
}

TEST_F(IronSourceAdsTest, WithoutANetworkTheAdsAreAbsent) {
    RunSettings none;
    none.withAds = false;
    startRun(none);
    HookRecorder heard;
    IronSourceAds& ads = adapter();
    // Init, the requests, the shows and the pause must all pass quietly without a network: no hook
    // is raised, not even a failure, and the explanation is logged a single time.
    ads.Init();
    ads.RequestInterstitial();
    ads.ShowInterstitial();
    ads.ShowRewarded();
    engine->application().setPaused(true);
    playFor(3.0);
    EXPECT_FALSE(ads.isInterstitialReady());
    EXPECT_FALSE(ads.isRewardedReady());
    EXPECT_THAT(heard.take(), IsEmpty());
    EXPECT_EQ(lines("IronSourceAds: no ad network is installed; no ads this run"), 1u);
}

// The impressions the network reports, as it reports them (on its own thread).
class ImpressionLog {
public:
    // Holds a reference to the network and unsubscribes from it on destruction, so it must be gone
    // before the network is. The tests keep it in an inner block that closes ahead of
    // settleImpressions.
    explicit ImpressionLog(platform::ads::AdNetwork& network) : network_(network) {
        network.impressionDataReady.add(handler_);
    }
    ~ImpressionLog() { network_.impressionDataReady.remove(handler_); }
    // Returns a copy made under the lock, because the network's thread may append while the test
    // thread is still polling.
    std::vector<platform::ads::ImpressionData> all() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    platform::ads::AdNetwork& network_;
    std::mutex mutex_;
    std::vector<platform::ads::ImpressionData> seen_;
    platform::Action<const platform::ads::ImpressionData&> handler_{[this](const platform::ads::ImpressionData& data) {
        std::lock_guard lock(mutex_);
        seen_.push_back(data);
    }};
};

struct RevenueCase {
    const char* why;
    // Empty means that the network reports the impression without saying what it earned.
    std::optional<double> revenue;
};

TEST_F(IronSourceAdsTest, AnImpressionWithRevenueIsReportedAsAdImpression) {
    namespace names = platform::analytics::params;
    for (const RevenueCase& c : {RevenueCase{"revenue disclosed", 0.35}, RevenueCase{"no revenue", std::nullopt}}) {
        SCOPED_TRACE(c.why);
        RunSettings settings;
        // Both cases share one test body, so each round starts its own run with its own revenue
        // setting.
        settings.ads.impressionRevenue = c.revenue;
        startRun(settings);
        // The adapter does not wait for the analytics provider: only the service's collection counts.
        analytics->setCollectionEnabled(true);
        HookRecorder heard;
        IronSourceAds& ads = initialised(heard);
        std::vector<platform::ads::ImpressionData> reported;
        {
            ImpressionLog impressions(*network);
            ads.RequestInterstitial();
            playFor(1.5);
            ads.ShowInterstitial();
            playFor(0.5);
            // Playing frames can't guarantee that another thread has delivered, so this waits for
            // the record itself.
            ASSERT_TRUE(sdktest::waitUntil([&] { return !impressions.all().empty(); }));
            // Copied out because the log ends with this block, while the record is needed once the
            // network is gone.
            reported = impressions.all();
        }
        settleImpressions();
        ASSERT_EQ(reported.size(), 1u);
        const platform::ads::ImpressionData& shown = reported.front();
        // The network did report this impression, as the size check above shows, but without
        // revenue nothing may reach analytics.
        if (!c.revenue) {
            EXPECT_THAT(received(), IsEmpty());
            continue;
        }
        // The source and unit name are compared with the record the network delivered, while
        // platform, format, currency and value are fixed. ElementsAre also rules out a second
        // event.
        EXPECT_THAT(received(), ElementsAre(Sent{"ad_impression",
                                                 {Parameter(std::string(names::adPlatform), "ironSource"),
                                                  Parameter(std::string(names::adSource), shown.adNetwork),
                                                  Parameter(std::string(names::adUnitName), shown.instanceName),
                                                  Parameter(std::string(names::adFormat), "interstitial"),
                                                  Parameter(std::string(names::currency), "USD"),
                                                  Parameter(std::string(names::value), 0.35)}}));
    }
}

TEST_F(IronSourceAdsTest, AnImpressionBeforeAnalyticsIsReadyWaitsForIt) {
    RunSettings settings;
    settings.ads.impressionRevenue = 0.5;
    startRun(settings);
    HookRecorder heard;
    IronSourceAds& ads = initialised(heard);
    {
        ImpressionLog impressions(*network);
        ads.RequestInterstitial();
        playFor(1.5);
        ads.ShowInterstitial();
        playFor(0.5);
        ASSERT_TRUE(sdktest::waitUntil([&] { return !impressions.all().empty(); }));
    }
    // The network is gone before collection is switched on, so the event sent below can't be a new
    // report; it must have been kept since the impression.
    settleImpressions();
    EXPECT_THAT(received(), IsEmpty());
    analytics->setCollectionEnabled(true);  // the provider's check has passed
    const std::vector<Sent> sent = received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().name, "ad_impression");
    // The value is the last parameter, as in the full list of the test above.
    EXPECT_EQ(sent.front().params.back(), Parameter(std::string(platform::analytics::params::value), 0.5));
}

TEST_F(IronSourceAdsTest, ImpressionsFromTheNetworkThreadMixWithMainThreadEvents) {
    startRun();
    analytics->setCollectionEnabled(true);
    HookRecorder heard;
    IronSourceAds& ads = initialised(heard);
    // Twelve shows of 25 frames with 20 events each make 12 * 25 * 20 = 6000 main-thread events,
    // logged while impressions arrive from the other thread.
    constexpr int kShows = 12;
    constexpr int kEventsPerFrame = 20;
    int logged = 0;
    for (int show = 0; show < kShows; ++show) {
        ads.RequestInterstitial();
        // Gives up after 60 frames, so a load that never finishes shows as a wrong impression
        // count and not as a hang.
        for (int i = 0; i < 60 && !ads.isInterstitialReady(); ++i) frames(1);
        ads.ShowInterstitial();
        // 25 frames are 2.5 s, so the ad has closed before the next round requests another.
        for (int frame = 0; frame < 25; ++frame) {  // the ad stays 2 s: frames of 0.1 s
            for (int i = 0; i < kEventsPerFrame; ++i, ++logged) analytics->logEvent("GET_PERL", {{"count", logged}});
            frames(1);
        }
    }
    // Impressions still under way are delivered here; counting earlier could come out short.
    settleImpressions();
    int impressions = 0, perls = 0;
    for (const Sent& sent : received()) {
        if (sent.name == "ad_impression") ++impressions;
        if (sent.name == "GET_PERL") ++perls;
    }
    // Exact counts on both sides: an event lost or doubled when the two threads meet would show
    // here.
    EXPECT_EQ(impressions, kShows);
    EXPECT_EQ(perls, logged);
}

}  // namespace
}  // namespace servicestest
