// The ads manager: start-up of the provider, ads start with the no-ads date, the pacing of
// interstitials, shows and their counter, retries after failures, and rewarded videos.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Global.h"
#include "SCRIPTING/Advertising/AdsFixture.h"
#include "platform/core/SqlitePreferences.h"
#include "support/ScratchFolder.h"

namespace servicestest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AdsManagerTest : public AdsTest {};

// The start has two stages: onStart only sets the provider going, and isInit turns true later,
// when the provider's report arrives during played frames.
TEST_F(AdsManagerTest, StartingInitialisesTheProviderAndAdsStartFollowsItsReport) {
    AdsManager& manager = adsRun();
    EXPECT_EQ(AdsManager::instance.get(), &manager);
    EXPECT_FALSE(manager.isInit);
    manager.onStart();
    EXPECT_EQ(lines("Initializing IronSourceAds..."), 1u);
    playUntilAdsStart(manager);

    EXPECT_EQ(lines("Successfull IronSource initializing"), 1u);
    EXPECT_EQ(lines("Initialization finished AdsManager."), 1u);
    // The left-hand number is the ads flag as ads start decided it, so "1 == 1" means that
    // interstitials are on for this run.
    EXPECT_EQ(lines("1 == 1"), 1u);
    EXPECT_EQ(lines("Requesting interstitial IsInterstitialLoading: False InterstitialFailedToLoad: False..."), 1u);
    EXPECT_EQ(lines("Requesting interstitial..."), 1u);
    EXPECT_EQ(Global::ads(), 1);
    // No extra gap applies yet: the first pacing moment is AdsLastShowTime alone. A show later
    // raises time0 to 40.
    EXPECT_EQ(manager.time0, 0.0f);
    // received() hands over the events gathered since its last call and empties the list, so later
    // checks see only newer ones.
    EXPECT_THAT(received(), ElementsAre(intEvent("ADS_INIT", "", 1), intEvent("ADS_REQUEST", "", 1)));

    // The loaded interstitial is reported through IsInterstitialLoading, with the old value.
    playFor(2.0);
    EXPECT_EQ(lines("IsInterstitialLoading False"), 1u);
    EXPECT_TRUE(manager.IsInterstitialLoading);
}

TEST_F(AdsManagerTest, ASecondInitialisationReportChangesNothing) {
    AdsManager& manager = adsRun();
    manager.onStart();
    playUntilAdsStart(manager);
    // Drops the events of the real start, so that an ADS_INIT found below could only come from the
    // second report.
    received();
    IAds::InitializationFinished.raise();
    frames(2);
    EXPECT_EQ(lines("Initialization finished AdsManager."), 1u);
    EXPECT_EQ(lines("1 == 1"), 1u);
    EXPECT_THAT(named("ADS_INIT"), IsEmpty());
}

// Pacing, on the device clock: none in the three minutes after the network came up, then none
// within a minute of a show (20 s + the 40 s gap), whatever the provider has loaded.
struct Checkpoint {
    const char* why;
    double secondsAfter;
    bool ready;
};

TEST_F(AdsManagerTest, InterstitialsArePacedFromAdsStartAndFromEachShow) {
    AdsManager& manager = adsRun();
    manager.onStart();
    playUntilAdsStart(manager);
    const LocalDateTime upAt = adsStartMoment(manager);
    // The moments must ascend, because playTo only moves forward. Frames last a quarter of a
    // second, so 179.75 is the last frame before the limit and 180 the first one allowed.
    for (const Checkpoint& c : {Checkpoint{"an ad is loaded, but the first minutes run", 10, false},
                                Checkpoint{"just before three minutes", 179.75, false},
                                Checkpoint{"three minutes after the network came up", 180, true}}) {
        playTo(upAt.addSeconds(c.secondsAfter));
        EXPECT_EQ(manager.isInterstitialReady(), c.ready) << c.why;
    }

    manager.ShowInterstitial("");
    const LocalDateTime shownAt = LocalDateTime::now();
    // The next ad is due at AdsLastShowTime plus time0 seconds. After ads start that is 180 + 0
    // from the start; after a show it is 20 + 40 = 60 from the show.
    EXPECT_EQ(manager.AdsLastShowTime, shownAt.addSeconds(20));
    EXPECT_EQ(manager.time0, 40.0f);
    for (const Checkpoint& c :
         {Checkpoint{"the ad is on screen", 1, false},
          Checkpoint{"the next ad has loaded, but inside the minute", 30, false},
          Checkpoint{"just before a minute", 59.75, false}, Checkpoint{"a minute after the show", 60, true}}) {
        playTo(shownAt.addSeconds(c.secondsAfter));
        EXPECT_EQ(manager.isInterstitialReady(), c.ready) << c.why;
    }
    // One line for each yes: at 180 seconds after the start and at 60 after the show. Refusals and
    // the show itself add none.
    EXPECT_EQ(lines("isInterstitialReady() true"), 2u);
}

// Before ads start in a run, only the flag stored by the previous run and the provider decide.
struct BeforeStartCase {
    const char* why;
    int storedAds;
    bool providerReady;
    bool ready;
};

TEST_F(AdsManagerTest, BeforeAdsStartTheStoredFlagAndTheProviderDecide) {
    for (const BeforeStartCase& c :
         {BeforeStartCase{"interstitials off on this device", 0, true, false},
          BeforeStartCase{"nothing loaded", 1, false, false}, BeforeStartCase{"allowed and loaded", 1, true, true}}) {
        // Each case gets a fresh run in which InitializationFinished is never raised, so the
        // pacing has no say. The flag is stored after the manager exists, which works because it
        // is read at the time of the question.
        AdsManager& manager = adsRun<FakeAds>();
        prefs.setInt("ads", c.storedAds);
        manager.getComponent<FakeAds>()->interstitialReady = c.providerReady;
        EXPECT_EQ(manager.isInterstitialReady(), c.ready) << c.why;
    }
}

TEST_F(AdsManagerTest, AStoredZeroAnswersNoBeforeAskingTheProvider) {
    AdsManager& manager = adsRun();
    manager.onStart();
    playUntilAdsStart(manager);
    // 200 seconds is past the three-minute wait, so the answer is yes first and the stored flag is
    // the only thing that changes before the second question.
    playTo(adsStartMoment(manager).addSeconds(200));
    ASSERT_TRUE(manager.isInterstitialReady());
    prefs.setInt("ads", 0);
    EXPECT_FALSE(manager.isInterstitialReady());
}

// The no-ads date as ads start finds it; the clock stands at `now` for the whole start.
struct NoAdsCase {
    const char* why;
    std::function<std::string(const LocalDateTime& now)> stored;
    // The flag expected in the preferences: 1 when interstitials run, 0 when the date turns them
    // off.
    int ads;
    bool requested;
    std::function<std::string(const LocalDateTime& now)> storedAfter;
    const char* keptAside;  // what "NoAdsDateTime_unreadable" holds afterwards ("" for absent)
};

// Gives an offset from the frozen moment as stored text. It is worked out inside the loop, since
// the tables are built before that moment is known.
std::function<std::string(const LocalDateTime&)> at(double seconds) {
    return [seconds](const LocalDateTime& now) { return now.addSeconds(seconds).toText(); };
}
std::function<std::string(const LocalDateTime&)> fixed(std::string text) {
    return [text](const LocalDateTime&) { return text; };
}

TEST_F(AdsManagerTest, TheNoAdsDateDecidesWhetherInterstitialsRunThisRun) {
    const double day = 86400;
    const std::vector<NoAdsCase> cases = {
        {"first run ever: the moment before ads start is stored", fixed(""), 1, true, at(-1), ""},
        {"two days ahead: off for this run", at(2 * day), 0, false, at(2 * day), ""},
        {"one hour ahead: still on", at(3600), 1, true, at(3600), ""},
        {"exactly one day ahead: still on", at(day), 1, true, at(day), ""},
        {"a day and a second ahead: off", at(day + 1), 0, false, at(day + 1), ""},
        {"a date long past", at(-30 * day), 1, true, at(-30 * day), ""},
        {"a text in another form: no date, kept aside and replaced", fixed("23.12.2026 14:05:09"), 1, true, at(-1),
         "23.12.2026 14:05:09"},
    };
    for (const NoAdsCase& c : cases) {
        SCOPED_TRACE(c.why);
        // Without this, the flag, the date and the text kept aside by one case would decide the
        // next one.
        prefs.deleteAll();
        AdsManager& manager = adsRun();
        const LocalDateTime now = LocalDateTime::fromParts(2026, 6, 10, 9, 30).value();
        const std::string stored = c.stored(now);
        // An empty text stands for a key that is absent, not for one that holds an empty string.
        if (!stored.empty()) prefs.setString("NoAdsDateTime", stored);
        manager.onStart();
        // Frozen before the provider's report arrives, so "one second before" and "exactly one day
        // ahead" can be compared to the second. Frames still run, and playUntilAdsStart counts
        // frames, so it ends; playTo would loop forever on a standing clock.
        freezeClock(now);
        playUntilAdsStart(manager);

        // The default of -1 tells a flag that was never stored from a stored 0.
        EXPECT_EQ(prefs.getInt("ads", -1), c.ads);
        EXPECT_EQ(lines(std::to_string(c.ads) + " == 1"), 1u);
        EXPECT_EQ(lines("Requesting interstitial..."), c.requested ? 1u : 0u);
        EXPECT_EQ(named("ADS_REQUEST").size(), c.requested ? 1u : 0u);
        EXPECT_EQ(prefs.getString("NoAdsDateTime"), c.storedAfter(now));
        EXPECT_EQ(prefs.getString("NoAdsDateTime_unreadable"), c.keptAside);
        // The three-minute wait is set in every case, even when the date has switched
        // interstitials off.
        EXPECT_EQ(manager.AdsLastShowTime, now.addMinutes(3));
        if (*c.keptAside) {
            EXPECT_EQ(lines("NoAdsDateTime: the stored text \"23.12.2026 14:05:09\" is not a date-time; it is kept "
                            "under \"NoAdsDateTime_unreadable\" and replaced by the moment before ads start"),
                      1u);
        }
    }
}

TEST_F(AdsManagerTest, EachShowIsCountedOnTheDeviceAndReported) {
    AdsManager& manager = adsRun();
    manager.onStart();
    playUntilAdsStart(manager);
    playFor(2.0);
    received();
    // ShowInterstitial does not apply the pacing itself. This show comes about two seconds after
    // ads start, well inside the three minutes, and is still counted; callers ask
    // isInterstitialReady() first if they want the wait kept.
    manager.ShowInterstitial("");
    playFor(65.0);
    manager.ShowInterstitial("UI_Canvas");
    EXPECT_EQ(prefs.getInt("USER_ADS_INTERSTITIAL_SHOW"), 2);
    EXPECT_EQ(lines("Show interstitial"), 2u);
    // A show sends two events of the same name, the running total and then the text the caller
    // passed, so two shows make four.
    EXPECT_THAT(named("ads_show"),
                ElementsAre(intEvent("ads_show", "total", 1), textEvent("ads_show", "value", ""),
                            intEvent("ads_show", "total", 2), textEvent("ads_show", "value", "UI_Canvas")));

    // The counter is the device's, not the run's.
    AdsManager& next = adsRun();
    // The preferences are not cleared between the two runs, so the third show carries on from the
    // stored 2.
    next.onStart();
    playUntilAdsStart(next);
    playFor(2.0);
    received();
    next.ShowInterstitial("");
    EXPECT_THAT(named("ads_show"), ElementsAre(intEvent("ads_show", "total", 3), textEvent("ads_show", "value", "")));
}

TEST_F(AdsManagerTest, AShowAsksForTheNextInterstitialAtOnce) {
    AdsManager& manager = adsRun();
    manager.onStart();
    playUntilAdsStart(manager);
    playFor(2.0);
    ASSERT_TRUE(manager.IsInterstitialLoading);
    manager.ShowInterstitial("");
    // The show uses up the loaded ad, so the flag has to drop before the next request; left up, it
    // would block that request.
    EXPECT_FALSE(manager.IsInterstitialLoading);
    // One request from ads start and one from the show.
    EXPECT_EQ(lines("Requesting interstitial..."), 2u);
    playFor(3.0);
    EXPECT_TRUE(network->isInterstitialReady());
    EXPECT_TRUE(manager.IsInterstitialLoading);
}

TEST_F(AdsManagerTest, EveryRequestAttemptIsReportedEvenWhenNothingIsRequested) {
    AdsManager& manager = adsRun<FakeAds>();
    FakeAds& fake = *manager.getComponent<FakeAds>();
    fake.interstitialReady = true;
    // Each show asks for the next interstitial; every one of these asks stops before the provider.
    manager.ShowInterstitial("");          // the network is not up yet
    IAds::InitializationFinished.raise();  // ads start: one is loaded already
    fake.interstitialReady = false;
    IAds::InterstitialFailed.raise();
    manager.ShowInterstitial("");  // blocked by the failure
    // Three attempts: the first show, ads start and the second show. The failure's own retry is
    // ten seconds away and no frames are played, so it adds none.
    EXPECT_EQ(named("ADS_REQUEST").size(), 3u);
    EXPECT_EQ(lines("Requesting interstitial IsInterstitialLoading: False InterstitialFailedToLoad: False..."), 2u);
    EXPECT_EQ(lines("Requesting interstitial IsInterstitialLoading: False InterstitialFailedToLoad: True..."), 1u);
    EXPECT_EQ(lines("Requesting interstitial..."), 0u);
    // There is no "Init" because onStart is not called here; the report is raised by hand.
    EXPECT_THAT(fake.calls, ElementsAre("ShowInterstitial", "ShowInterstitial"));
}

TEST_F(AdsManagerTest, ALoadedInterstitialBlocksFurtherRequests) {
    AdsManager& manager = adsRun<FakeAds>();
    FakeAds& fake = *manager.getComponent<FakeAds>();
    IAds::InitializationFinished.raise();
    // Each report logs the flag's old value before setting it, so two reports of true give one
    // "False" line and then one "True" line.
    IAds::IsInterstitialLoading.raise(true);
    IAds::IsInterstitialLoading.raise(true);
    EXPECT_EQ(lines("IsInterstitialLoading False"), 1u);
    EXPECT_EQ(lines("IsInterstitialLoading True"), 1u);
    // A show failure's retry finds the loaded flag still set and asks for nothing.
    IAds::InterstitialFailed.raise();
    playFor(10.5);
    // The retry lifts the failure block before it tries, hence "False" for the failure flag; it is
    // the loaded flag that stops it.
    EXPECT_EQ(lines("Requesting interstitial IsInterstitialLoading: True InterstitialFailedToLoad: False..."), 1u);
    // The one request is that of ads start.
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "RequestInterstitial"), 1);
    IAds::InterstitialReady.raise();  // no provider of ours raises it, but it clears both flags
    EXPECT_FALSE(manager.IsInterstitialLoading);
    EXPECT_FALSE(manager.InterstitialFailedToLoad);
}

// A failure blocks requests; 10 s of game time later the block is lifted and a request made,
// again and again for as long as the network fails.
TEST_F(AdsManagerTest, FailedLoadsAreRetriedTenSecondsAfterEachReport) {
    RunSettings noFill;
    // No request is ever filled, so each one ends in a failure and the cycle keeps going.
    noFill.ads.fillRate = 0.0;
    AdsManager& manager = adsRun(noFill);
    std::vector<double> failures, requests;
    platform::Action<> onFailure([&] { failures.push_back(engine->clock().preciseTime()); });
    IAds::InterstitialFailed.add(onFailure);
    manager.onStart();
    playUntilAdsStart(manager);
    // The request of ads start is already counted here, so `requests` holds retries only and
    // requests[i] answers failures[i].
    std::size_t seen = lines("Requesting interstitial...");
    ASSERT_EQ(seen, 1u);
    while (engine->clock().preciseTime() < 45) {
        engine->frame(0.25f);
        const std::size_t now = lines("Requesting interstitial...");
        if (now > seen) requests.push_back(engine->clock().preciseTime());
        seen = now;
        // Exact comparison works because both values are the same clock reading, taken within this
        // one frame.
        if (!failures.empty() && failures.back() == engine->clock().preciseTime()) {
            EXPECT_TRUE(manager.InterstitialFailedToLoad);
        }
    }
    // The event outlives the test while the action refers to local variables, so it has to be
    // taken off before they go.
    IAds::InterstitialFailed.remove(onFailure);

    ASSERT_GE(failures.size(), 3u);
    ASSERT_GE(requests.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // The tolerance is one frame, the finest step at which a retry can be seen.
        EXPECT_NEAR(requests[i] - failures[i], 10.0, 0.25) << "retry " << i;
    }
    EXPECT_EQ(named("ADS_REQUEST").size(), 1 + requests.size());
}

TEST_F(AdsManagerTest, EachFailureReportStartsItsOwnRetry) {
    AdsManager& manager = adsRun<FakeAds>();
    IAds::InitializationFinished.raise();
    manager.getComponent<FakeAds>()->calls.clear();
    IAds::InterstitialFailed.raise();
    playFor(1.0);
    IAds::InterstitialFailed.raise();
    playFor(8.5);
    EXPECT_EQ(lines("Requesting interstitial..."), 1u);  // the one of ads start
    playFor(1.0);
    // The block is one shared flag: the first retry lifts it although the second failure is still
    // waiting.
    EXPECT_FALSE(manager.InterstitialFailedToLoad);
    EXPECT_EQ(lines("Requesting interstitial..."), 2u);
    playFor(1.0);
    EXPECT_EQ(lines("Requesting interstitial..."), 3u);
}

TEST_F(AdsManagerTest, ARewardedVideoFailureAsksAgainTenSecondsLater) {
    AdsManager& manager = adsRun<FakeAds>();
    FakeAds& fake = *manager.getComponent<FakeAds>();
    // Keeps ads start from asking for a video by itself. The retry does not look at this flag and
    // asks all the same.
    fake.rewardedReady = true;
    IAds::InitializationFinished.raise();
    fake.calls.clear();
    IAds::RewardedFailed.raise();
    playFor(9.75);
    EXPECT_THAT(fake.calls, IsEmpty());
    playFor(0.5);
    EXPECT_THAT(fake.calls, ElementsAre("RequestRewarded"));
}

TEST_F(AdsManagerTest, AdsStartAsksForARewardedVideoWhenNoneIsAvailable) {
    for (bool available : {false, true}) {
        AdsManager& manager = adsRun<FakeAds>();
        FakeAds& fake = *manager.getComponent<FakeAds>();
        fake.rewardedReady = available;
        IAds::InitializationFinished.raise();
        // The request does not come at once when ads start, so the run goes past ten seconds
        // before counting.
        playFor(10.5);
        EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "RequestRewarded"), available ? 0 : 1)
            << (available ? "available" : "none available");
    }
}

TEST_F(AdsManagerTest, RewardedCallbacksRunOncePerBindingAndUnbindLastFirst) {
    AdsManager& manager = adsRun<FakeAds>();
    FakeAds& fake = *manager.getComponent<FakeAds>();
    std::vector<std::string> heard;
    platform::Action<> first([&] { heard.push_back("first"); });
    platform::Action<> second([&] { heard.push_back("second"); });

    manager.ShowRewarded(first);
    // Binding the same action twice makes two entries, so one reward calls it twice.
    manager.ShowRewarded(first);
    manager.ShowRewarded(second);
    EXPECT_EQ(prefs.getInt("USER_ADS_REWARDED_SHOW"), 3);
    IAds::RewardedVideoRewarded.raise();
    EXPECT_THAT(heard, ElementsAre("first", "first", "second"));

    heard.clear();
    // Takes off one entry for the action, not all of them. Raising the event leaves the others
    // bound, so they hear the next reward too.
    manager.UnSubscribeRewarded(first);
    IAds::RewardedVideoRewarded.raise();
    EXPECT_THAT(heard, ElementsAre("first", "second"));

    heard.clear();
    platform::Action<> neverBound([] {});
    manager.UnSubscribeRewarded(neverBound);
    IAds::RewardedVideoRewarded.raise();
    EXPECT_THAT(heard, ElementsAre("first", "second"));
    // Each unsubscribe asks for the next video, even one whose action was never bound: three
    // shows, then two requests.
    EXPECT_THAT(fake.calls,
                ElementsAre("ShowRewarded", "ShowRewarded", "ShowRewarded", "RequestRewarded", "RequestRewarded"));
    // The event is shared beyond this test, so the two entries left are removed before the local
    // actions and `heard` go.
    manager.UnSubscribeRewarded(first);
    manager.UnSubscribeRewarded(second);
}

// Another game on the same store holds its write lock while this one counts a show: the count is
// held and, once the lock is free, counted again on what the other game stored meanwhile, so
// neither game's shows are lost.
TEST_F(AdsManagerTest, AShowCountedWhileAnotherGameWritesTheStoreLosesNoShow) {
    AdsManager& manager = adsRun<FakeAds>();
    platform::Action<> rewarded([] {});
    struct Case {
        const char* why;
        const char* key;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"interstitial", "USER_ADS_INTERSTITIAL_SHOW", [&] { manager.ShowInterstitial("UI_Canvas"); }},
        {"rewarded", "USER_ADS_REWARDED_SHOW",
         [&] {
             manager.ShowRewarded(rewarded);
             // Removes the binding that each show adds, so none is left pointing at the local
             // action.
             manager.UnSubscribeRewarded(rewarded);
         }},
    };
    const pearlsea_test::ScratchFolder scratch("ads");
    const std::filesystem::path& dir = scratch.path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string file = (dir / (std::string(c.why) + ".db")).string();
        auto store = platform::SqlitePreferences::open(file, nullptr);
        auto otherGame = platform::SqlitePreferences::open(file, nullptr);
        ASSERT_TRUE(store && otherGame);
        // From here the manager counts into this store instead of the fixture's preferences.
        platform::PlayerPrefs::install(store.get());
        ASSERT_TRUE(store->setInt(c.key, 4));
        c.show();
        otherGame->beginTransaction();
        // Read inside the transaction, so that no other write can fall between the reading and the
        // storing.
        otherGame->setInt(c.key, otherGame->getInt(c.key) + 1);
        c.show();  // held: the other game has the lock
        EXPECT_FALSE(store->saving());
        otherGame->commitTransaction();
        // Counts the held show again on the value now stored, and reports success because the lock
        // is free.
        EXPECT_TRUE(store->writeHeld());
        EXPECT_EQ(otherGame->getInt(c.key), 7);
        // The preferences keep only a pointer to the store, which is destroyed at the end of this
        // pass, so the fixture's own must be put back first.
        platform::PlayerPrefs::install(&prefs);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(AdsManagerTest, AClosedInterstitialIsPassedOn) {
    AdsManager& manager = adsRun();
    int closed = 0;
    platform::Action<> onClosed([&] { ++closed; });
    AdsManager::OnAdsClosed.add(onClosed);
    manager.onStart();
    playUntilAdsStart(manager);
    playFor(2.0);
    manager.ShowInterstitial("");
    // The ad is still on screen after one second and has closed by three, so the callback belongs
    // to the closing and not to the show.
    playFor(1.0);
    EXPECT_EQ(closed, 0);
    playFor(2.0);
    EXPECT_EQ(closed, 1);
    AdsManager::OnAdsClosed.remove(onClosed);
}

TEST_F(AdsManagerTest, WithoutAProviderNothingIsEverRequested) {
    // adsRun always attaches a provider, so this run is put together by hand with the manager
    // alone on its object.
    startRun();
    serviceObject<FAnalytics, FirebaseProvider>("FAnalytics");
    AdsManager& manager = *serviceObject<AdsManager>("AdsManager").getComponent<AdsManager>();
    manager.onStart();
    playFor(5.0);
    EXPECT_FALSE(manager.isInit);
    EXPECT_FALSE(manager.isInterstitialReady());
    EXPECT_FALSE(network->isInitialised());
    EXPECT_EQ(lines("Initializing IronSourceAds..."), 0u);
    EXPECT_EQ(lines("Initialization finished AdsManager."), 0u);
}

TEST_F(AdsManagerTest, ASecondManagerRemovesItsOwnObject) {
    AdsManager& manager = adsRun();
    const platform::Ref<GameObject> second = serviceRef<AdsManager, IronSourceAds>("AdsManager2");
    // Destruction may be done already or wait for the end of the frame; both are accepted here,
    // and the frame below settles it.
    EXPECT_TRUE(!second || second->isDestroyPending());
    EXPECT_EQ(AdsManager::instance.get(), &manager);
    frames(1);
    EXPECT_FALSE(second);
    manager.onStart();
    playUntilAdsStart(manager);
    // One manager heard the report: one ads start.
    EXPECT_EQ(lines("Initialization finished AdsManager."), 1u);
    // Counts the listeners: the removed manager has left none behind, so a report cannot reach a
    // destroyed object.
    EXPECT_EQ(IAds::InitializationFinished.size(), 1u);
}

}  // namespace
}  // namespace servicestest
