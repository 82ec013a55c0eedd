// The ad network: the answers to loads and shows under each setting, when events are heard, the
// impression thread, the application key, pause, and destruction with work still pending.
#include "platform/sdk/ads/AdNetwork.h"
#include "platform/sdk/ads/AppKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdk/TestSupport.h"

namespace platform::ads {
namespace {

// Handed to init() wherever a test wants both formats. The order shows up again in the
// validateIntegration() line, which lists the units as given here. The seed test passes the
// interstitial alone, so no rewarded video is registered there.
const std::vector<AdUnit> kBothUnits = {AdUnit::rewardedVideo, AdUnit::interstitial};

// Hears every main-thread event of a network as one short word each.
class Recorder {
public:
    // The handlers capture `this` and are never removed. The recorder therefore has to stay at one
    // address, and the queue must not be drained after the recorder is gone while the network
    // still lives.
    explicit Recorder(AdNetwork& network) {
        network.initializationCompleted.add([this] { heard_.push_back("init"); });
        network.interstitialReady.add([this] { heard_.push_back("ready"); });
        // The code becomes part of the word, so a script can tell a load that found no fill from
        // one made before init had completed, not just that some load failed.
        network.interstitialLoadFailed.add(
            [this](const AdError& e) { heard_.push_back("loadFailed:" + std::to_string(e.code)); });
        network.interstitialShowFailed.add(
            [this](const AdError& e) { heard_.push_back("showFailed:" + std::to_string(e.code)); });
        network.interstitialOpened.add([this] { heard_.push_back("opened"); });
        network.interstitialClosed.add([this] { heard_.push_back("closed"); });
        network.rewardedVideoRewarded.add([this](const Placement& p) { heard_.push_back("rewarded:" + p.name); });
        network.rewardedVideoShowFailed.add(
            [this](const AdError& e) { heard_.push_back("rewardedShowFailed:" + std::to_string(e.code)); });
        network.rewardedVideoOpened.add([this] { heard_.push_back("rewardedOpened"); });
        network.rewardedVideoClosed.add([this] { heard_.push_back("rewardedClosed"); });
    }
    // Swapping leaves heard_ empty, so each call returns just what was heard since the call
    // before. The scripts depend on this to compare one frame at a time.
    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(heard_);
        return taken;
    }

private:
    // No lock is needed: the handlers run inside queue.drain() on the test's own thread, the same
    // one that calls take(). Impressions come from another thread and need ImpressionCatcher
    // instead.
    std::vector<std::string> heard_;
};

// The seed is fixed so that a fill rate between 0 and 1 gives the same run each time; the seed
// test overwrites it. Settings not named here, such as impressionRevenue, keep the values
// AdNetworkSettings starts with.
AdNetworkSettings settings(double fill, double delay, double show, bool off = false) {
    AdNetworkSettings s;
    s.fillRate = fill;
    s.delaySeconds = delay;
    s.showSeconds = show;
    s.off = off;
    s.seed = 7;
    return s;
}

enum class Call { none, init, load, show, showRewarded, close };

// Carries out the call of one step. Loads, shows and closes return nothing that is checked here,
// and their outcome is judged by the events heard afterwards. A script can use Call::init once
// only, because a second init() returns false and would fail the expectation.
void perform(AdNetwork& network, Call call) {
    switch (call) {
        case Call::none:
            break;
        case Call::init:
            EXPECT_TRUE(network.init(PEARLSEA_ADS_APP_KEY, kBothUnits));
            break;
        case Call::load:
            network.loadInterstitial();
            break;
        case Call::show:
            network.showInterstitial();
            break;
        case Call::showRewarded:
            network.showRewardedVideo();
            break;
        case Call::close:
            network.closeAd();
            break;
    }
}

// One frame of a script: make a call, let the network reach `at`, drain the queue, and compare
// what was heard in that frame.
struct Step {
    // An absolute time in seconds, not the length of the step. The call is made before the network
    // is updated to this time, so it still sees the time of the step before. That is why a call
    // step often repeats the previous time: {1, none} followed by {1, load} starts the load at 1,
    // and with a delay of 1 it answers at 2.
    double at;
    Call call;
    // The complete list for the frame, in order. An empty list is a claim too: nothing may be
    // heard in that frame.
    std::vector<std::string> heard;
};

struct Script {
    // Goes into SCOPED_TRACE, so a failure names the script it happened in.
    const char* why;
    AdNetworkSettings settings;
    std::vector<Step> steps;
};

TEST(AdNetwork, LoadAndShowPathsUnderEachSetting) {
    // The codes are turned into text the same way Recorder does it, so the expected words follow
    // the constants whatever their numbers are.
    const std::string noFill = std::to_string(AdError::noFill);
    const std::string notInit = std::to_string(AdError::notInitialised);
    const std::string notLoaded = std::to_string(AdError::notLoaded);
    const std::string busy = std::to_string(AdError::alreadyShowing);
    // In the first script, with delay 1 and show time 2, init at 0 answers at 1, the load made at
    // 1 answers at 2, and the ad shown at 2 closes at 4. The steps at 0.5, 1.5 and 3.5 prove that
    // nothing comes early. The times are whole numbers, halves or quarters, which a double holds
    // exactly, so an answer due at 3 is not missed through rounding.
    const Script scripts[] = {
        {"fill 1: init and load answer after the delay; a shown ad closes itself after the show time",
         settings(1, 1, 2),
         {{0, Call::init, {}},
          {0.5, Call::none, {}},
          {1, Call::none, {"init"}},
          {1, Call::load, {}},
          {1.5, Call::none, {}},
          {2, Call::none, {"ready"}},
          {2, Call::show, {"opened"}},
          {3.5, Call::none, {}},
          {4, Call::none, {"closed"}}}},
        {"fill 0: every load fails with no fill, and a show then fails as not loaded",
         settings(0, 1, 2),
         {{0, Call::init, {}},
          {1, Call::none, {"init"}},
          {1, Call::load, {}},
          {2, Call::none, {"loadFailed:" + noFill}},
          {2, Call::show, {"showFailed:" + notLoaded}},
          {2, Call::load, {}},
          {3, Call::none, {"loadFailed:" + noFill}}}},
        {"off: nothing ever answers",
         settings(1, 1, 2, true),
         {{0, Call::init, {}},
          {10, Call::load, {}},
          {20, Call::show, {}},
          {30, Call::showRewarded, {}},
          {40, Call::none, {}}}},
        {"delay 0: the next update answers",
         settings(1, 0, 2),
         {{0, Call::init, {"init"}},
          {0, Call::load, {"ready"}},
          {0, Call::show, {"opened"}},
          {2, Call::none, {"closed"}}}},
        {"delay 3: nothing before three seconds",
         settings(1, 3, 2),
         {{0, Call::init, {}},
          {2.75, Call::none, {}},
          {3, Call::none, {"init"}},
          {3, Call::load, {}},
          {5.75, Call::none, {}},
          {6, Call::none, {"ready"}}}},
        {"show time 0: the ad stays until it is closed",
         settings(1, 0, 0),
         {{0, Call::init, {"init"}},
          {0, Call::load, {"ready"}},
          {0, Call::show, {"opened"}},
          {1000, Call::none, {}},
          {1000, Call::close, {"closed"}},
          {1001, Call::close, {}}}},
        {"a load before init has completed fails as not initialised",
         settings(1, 1, 2),
         {{0, Call::init, {}}, {0, Call::load, {"loadFailed:" + notInit}}}},
        {"a second show while one is on screen fails; loading meanwhile works",
         settings(1, 0, 0),
         {{0, Call::init, {"init"}},
          {0, Call::load, {"ready"}},
          {0, Call::show, {"opened"}},
          {0, Call::load, {"ready"}},
          {0, Call::show, {"showFailed:" + busy}},
          {0, Call::close, {"closed"}},
          {0, Call::show, {"opened"}}}},
        {"a load with one loaded already answers ready again",
         settings(1, 0, 2),
         {{0, Call::init, {"init"}}, {0, Call::load, {"ready"}}, {0, Call::load, {"ready"}}}},
        {"rewarded, fill 1: loads by itself after init; reward then close at the end",
         settings(1, 1, 2),
         {{0, Call::init, {}},
          {1, Call::none, {"init"}},
          {2, Call::none, {}},
          {2, Call::showRewarded, {"rewardedOpened"}},
          {4, Call::none, {"rewarded:" + std::string(kDefaultRewardedPlacement), "rewardedClosed"}},
          {4, Call::showRewarded, {"rewardedShowFailed:" + notLoaded}},
          {5, Call::none, {}},
          {5, Call::showRewarded, {"rewardedOpened"}}}},
        {"rewarded closed before its end earns nothing",
         settings(1, 1, 2),
         {{0, Call::init, {}},
          {1, Call::none, {"init"}},
          {2, Call::none, {}},
          {2, Call::showRewarded, {"rewardedOpened"}},
          {3, Call::close, {"rewardedClosed"}},
          {10, Call::none, {}}}},
        {"rewarded, fill 0: never available",
         settings(0, 1, 2),
         {{0, Call::init, {}},
          {1, Call::none, {"init"}},
          {30, Call::none, {}},
          {30, Call::showRewarded, {"rewardedShowFailed:" + notLoaded}}}},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.why);
        // Every script gets its own queue, network and recorder, so no loaded ad or pending event
        // leaks into the next one. The queue is declared first and so destroyed last, because the
        // network is given a reference to it.
        MainThreadQueue queue;
        AdNetwork network(queue, script.settings);
        Recorder recorder(network);
        for (const Step& step : script.steps) {
            SCOPED_TRACE("at " + std::to_string(step.at));
            // Call, update, drain is the order of one frame. An answer with delay 0 is posted by
            // the update and heard by the drain of the same step, which is why {0, load} can
            // already expect "ready".
            perform(network, step.call);
            network.update(step.at);
            queue.drain();
            // The whole list is compared, so an event that comes early, twice or in the wrong
            // order fails at the very step where it is heard.
            EXPECT_EQ(recorder.take(), step.heard);
        }
    }
}

// The queue is never drained in this test. The state that the network reports about itself changes
// with the calls and update(), without waiting for the main thread to hear the events.
TEST(AdNetwork, ReadinessFollowsTheAdThroughLoadShowAndClose) {
    MainThreadQueue queue;
    AdNetwork network(queue, settings(1, 1, 2));
    EXPECT_TRUE(network.init(PEARLSEA_ADS_APP_KEY, kBothUnits));
    // init() returning true means only that the key was accepted. With a delay of 1, the network
    // counts as initialised after the update to 1.
    EXPECT_FALSE(network.isInitialised());
    network.update(0);
    network.update(1);
    EXPECT_TRUE(network.isInitialised());
    // This load starts at 1 and answers at 2. The rewarded video, which nobody asks for, starts
    // loading once init has completed at 1, so it is available at 2 as well.
    network.loadInterstitial();
    EXPECT_FALSE(network.isInterstitialReady()) << "ready only once the load has answered";
    network.update(2);
    EXPECT_TRUE(network.isInterstitialReady());
    EXPECT_TRUE(network.isRewardedVideoAvailable());

    network.showInterstitial("between_levels");
    EXPECT_FALSE(network.isInterstitialReady()) << "a shown ad is used up";
    EXPECT_TRUE(network.isShowingAd());
    EXPECT_DOUBLE_EQ(network.secondsLeft(), 2.0);
    // Shown at 2 for two seconds, the ad ends at 4. So 0.5 seconds are left at 3.5, and at 4 it
    // has closed by itself and secondsLeft() falls to 0.
    network.update(3.5);
    EXPECT_DOUBLE_EQ(network.secondsLeft(), 0.5);
    network.update(4);
    EXPECT_FALSE(network.isShowingAd());
    EXPECT_DOUBLE_EQ(network.secondsLeft(), 0.0);

    // A show time of 0 means that the ad has no end of its own. Infinity keeps that apart from 0,
    // which secondsLeft() gives when no ad is on screen.
    AdNetwork staying(queue, settings(1, 0, 0));
    staying.init(PEARLSEA_ADS_APP_KEY, kBothUnits);
    staying.update(0);
    staying.loadInterstitial();
    staying.update(0);
    staying.showInterstitial();
    EXPECT_TRUE(std::isinf(staying.secondsLeft()));
}

TEST(AdNetwork, EventsAreHeardOnlyWhenTheMainThreadQueueIsDrained) {
    MainThreadQueue queue;
    AdNetwork network(queue, settings(1, 0, 2));
    Recorder recorder(network);
    network.init(PEARLSEA_ADS_APP_KEY, kBothUnits);
    // With delay 0, this update posts the init event and the one at 0.5 posts the ready event.
    // Both must wait in the queue, in that order, until the drain.
    network.update(0);
    network.loadInterstitial();
    network.update(0.5);
    EXPECT_TRUE(recorder.take().empty());
    // Shows that the recorder heard nothing because the events are still waiting, not because none
    // were made.
    EXPECT_FALSE(queue.empty());
    queue.drain();
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"init", "ready"}));
}

// Collects impressions from whatever thread the network uses.
class ImpressionCatcher {
public:
    // The handler is never removed, so the impressions a test causes must all have been caught
    // before the catcher goes away. The tests make sure of this by waiting for count(), or by
    // destroying the network first.
    void bindTo(AdNetwork& network) {
        network.impressionDataReady.add([this](const ImpressionData& data) {
            // The network's thread adds entries while the test thread polls count(), so both sides
            // take the lock. The thread id is read inside the handler because only there does it
            // name the delivering thread.
            std::lock_guard lock(mutex_);
            caught_.push_back({data, std::this_thread::get_id()});
        });
    }
    std::size_t count() {
        std::lock_guard lock(mutex_);
        return caught_.size();
    }
    // Returns a copy, as a reference into the vector could be left dangling by a later push_back.
    // An index that has not been caught yet throws std::out_of_range, so wait for count() first.
    std::pair<ImpressionData, std::thread::id> at(std::size_t i) {
        std::lock_guard lock(mutex_);
        return caught_.at(i);
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<ImpressionData, std::thread::id>> caught_;
};

TEST(AdNetwork, ImpressionsArriveOnAThreadOfTheirOwnWithTheirData) {
    struct Case {
        const char* why;
        std::optional<double> revenue;
    };
    for (const Case& c : {Case{"revenue disclosed", 0.35}, Case{"revenue withheld", std::nullopt}}) {
        SCOPED_TRACE(c.why);
        MainThreadQueue queue;
        // Show time 0 keeps each ad on screen until closeAd(), so the clock plays no part in when
        // an impression is made.
        AdNetworkSettings s = settings(1, 0, 0);
        s.impressionRevenue = c.revenue;
        AdNetwork network(queue, s);
        ImpressionCatcher catcher;
        catcher.bindTo(network);
        network.init(PEARLSEA_ADS_APP_KEY, kBothUnits);
        network.update(0);
        network.loadInterstitial();
        network.update(0);
        network.showInterstitial();
        // Impressions do not pass through the main-thread queue, which this test never drains. It
        // has to stop here on failure, since reading an entry that was never caught would throw.
        ASSERT_TRUE(sdktest::waitUntil([&] { return catcher.count() == 1; }));
        // With show time 0 nothing else takes the interstitial off the screen, and it has to go
        // before the rewarded video can have its turn.
        network.closeAd();
        network.update(1);  // the rewarded video has loaded by itself
        network.showRewardedVideo("shop");
        ASSERT_TRUE(sdktest::waitUntil([&] { return catcher.count() == 2; }));

        const auto [interstitial, firstThread] = catcher.at(0);
        EXPECT_NE(firstThread, std::this_thread::get_id());
        // Shown without a placement, the interstitial must report the default one, while the
        // rewarded video below must report the "shop" it was given. Withheld revenue is expected
        // to arrive as an empty optional, not as zero.
        EXPECT_EQ(interstitial, (ImpressionData{"pearlsea_exchange", "local_interstitial", "interstitial",
                                                kDefaultInterstitialPlacement, c.revenue}));
        const auto [rewarded, secondThread] = catcher.at(1);
        EXPECT_NE(secondThread, std::this_thread::get_id());
        EXPECT_EQ(rewarded,
                  (ImpressionData{"pearlsea_exchange", "local_rewarded_video", "rewarded_video", "shop", c.revenue}));
    }
}

TEST(AdNetwork, AThrowingImpressionHandlerIsReportedAndTheOthersStillHearIt) {
    MainThreadQueue queue;
    std::vector<std::string> lines;
    AdNetwork network(queue, settings(1, 0, 0), [&](const std::string& line) { lines.push_back(line); });
    // Registered ahead of the catcher, so an impression that reaches the catcher shows that the
    // throw did not cut the other handlers off.
    network.impressionDataReady.add([](const ImpressionData&) { throw std::runtime_error("no analytics"); });
    ImpressionCatcher catcher;
    catcher.bindTo(network);
    network.init(PEARLSEA_ADS_APP_KEY, kBothUnits);
    network.update(0);
    // One show would not be enough: a thread that ended after the first exception could still have
    // served the catcher once. The second impression proves that it lives on. Closing each ad lets
    // the next show through.
    for (int show = 0; show < 2; ++show) {
        network.loadInterstitial();
        network.update(0);
        network.showInterstitial();
        network.closeAd();
    }
    ASSERT_TRUE(sdktest::waitUntil([&] { return catcher.count() == 2; })) << "the impression thread died";
    ASSERT_TRUE(sdktest::waitUntil([&] { return !queue.empty(); }));
    queue.drain();
    // One line for each of the two impressions, ending in the text of the exception. A report that
    // is lost or repeated changes the count.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ADS: an impression handler failed: no analytics"), 2);
}

TEST(AdNetwork, DestructionWithEventsStillQueuedIsSafe) {
    MainThreadQueue queue;
    // Held by pointer so that the network can be destroyed in mid-test while the queue, the
    // recorder and the catcher live on.
    auto network = std::make_unique<AdNetwork>(queue, settings(1, 0, 0));
    Recorder recorder(*network);
    ImpressionCatcher catcher;
    catcher.bindTo(*network);
    network->init(PEARLSEA_ADS_APP_KEY, kBothUnits);
    network->update(0);
    network->loadInterstitial();
    network->update(0);
    network->showInterstitial();
    // Nothing waits for the impression before this line, so it may still be on its way. The count
    // of 1 straight afterwards holds only if destruction first delivers what is pending and then
    // ends the thread.
    network.reset();
    EXPECT_EQ(catcher.count(), 1u) << "an impression already made is delivered before destruction ends";
    queue.drain();  // init, ready and opened were posted by a network that is gone
    EXPECT_TRUE(recorder.take().empty());
}

TEST(AdNetwork, RemovingAnImpressionHandlerWaitsForItsRunningCall) {
    MainThreadQueue queue;
    AdNetwork network(queue, settings(1, 0, 0));
    // Atomic because the impression thread sets these flags while the test thread reads them.
    std::atomic<bool> entered{false};
    std::atomic<bool> finished{false};
    // Kept in a variable because remove() needs the same handler that was added. The 50 ms between
    // the two flags hold the call open long enough for remove() to arrive in the middle of it.
    const ConcurrentHook<const ImpressionData&>::Handler slow([&](const ImpressionData&) {
        entered = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
    });
    network.impressionDataReady.add(slow);
    network.init(PEARLSEA_ADS_APP_KEY, kBothUnits);
    network.update(0);
    network.loadInterstitial();
    network.update(0);
    network.showInterstitial();
    // Without this wait, remove() could take the handler off before it was ever called, and the
    // test would say nothing about a running call. Once `entered` is set, a remove() that returned
    // at once would leave `finished` false.
    ASSERT_TRUE(sdktest::waitUntil([&] { return entered.load(); }));
    network.impressionDataReady.remove(slow);
    // Its owner may be destroyed now: the call must be over.
    EXPECT_TRUE(finished.load());
    EXPECT_EQ(network.impressionDataReady.size(), 0u);
}

TEST(AdNetwork, MalformedApplicationKeyIsRejectedWithoutEchoingIt) {
    // Among these are keys of 8 and 10 characters, and keys of 9 characters with something other
    // than a lower-case hexadecimal digit in them: capitals, a g, a space, a hyphen.
    const std::string keys[] = {"", "85460dcd", "85460dcd55", "85460DCD5", "85460dcdg", " 85460dcd", "85460-cd5"};
    for (const std::string& key : keys) {
        SCOPED_TRACE("key '" + key + "'");
        MainThreadQueue queue;
        std::vector<std::string> lines;
        AdNetwork network(queue, settings(1, 0, 2), [&](const std::string& line) { lines.push_back(line); });
        Recorder recorder(network);
        EXPECT_FALSE(network.init(key, kBothUnits));
        // With delay 0 an accepted init would have answered by now. The silence after two updates
        // and a drain shows that a refused key starts nothing.
        network.update(0);
        network.update(5);
        queue.drain();
        EXPECT_TRUE(recorder.take().empty());
        EXPECT_FALSE(network.isInitialised());
        // Compares the whole log, so it has to come before validateIntegration(), which adds lines
        // of its own.
        ASSERT_EQ(lines, std::vector<std::string>{tag::ads.written(kMalformedAppKeyMessage)});
        network.validateIntegration();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "ADS: application key: malformed"), lines.end());
        // A search for an empty text succeeds in every line, and a very short key could turn up by
        // chance, so only longer keys are looked for.
        if (key.size() > 2) {
            for (const std::string& line : lines) EXPECT_EQ(line.find(key), std::string::npos) << line;
        }
    }
}

TEST(AdNetwork, WellFormedKeyIsAcceptedOnceAndNeverPrinted) {
    MainThreadQueue queue;
    std::vector<std::string> lines;
    AdNetwork network(queue, settings(1, 0, 2), [&](const std::string& line) { lines.push_back(line); });
    Recorder recorder(network);
    EXPECT_TRUE(network.init(PEARLSEA_ADS_APP_KEY, kBothUnits));
    // Both calls come before the first update, yet the drain below must yield a single "init". A
    // second start would show up there as a second event.
    EXPECT_FALSE(network.init(PEARLSEA_ADS_APP_KEY, kBothUnits)) << "a second init starts nothing";
    network.update(0);
    queue.drain();
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"init"});
    network.validateIntegration();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ADS: application key: well formed"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ADS: ad units: rewarded_video, interstitial"), lines.end());
    for (const std::string& line : lines) {
        // rfind with position 0 tests only the start of the line, so this means "begins with the
        // tag".
        EXPECT_EQ(line.rfind("ADS: ", 0), 0u) << line;
        EXPECT_EQ(line.find(PEARLSEA_ADS_APP_KEY), std::string::npos) << line;
    }
}

// Update times go on rising while the network is paused, but its own clock stands still. Up to
// 30.5 only half a second counts, which is short of the delay of 1. At 31 a full second has
// counted and init answers.
TEST(AdNetwork, PauseStopsTheNetworkClock) {
    MainThreadQueue queue;
    AdNetwork network(queue, settings(1, 1, 2));
    Recorder recorder(network);
    network.init(PEARLSEA_ADS_APP_KEY, kBothUnits);
    network.update(0);
    network.onPause(true);
    network.update(30);  // thirty seconds in the background
    network.onPause(false);
    // Only the stretch from 30 to 30.5 may count. The update made during the pause must therefore
    // still move the point from which time is measured, or the half minute in the background would
    // be added on resuming.
    network.update(30.5);
    queue.drain();
    EXPECT_TRUE(recorder.take().empty()) << "only half a second of network time has passed";
    network.update(31);
    queue.drain();
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"init"});

    // The same rule for an ad on screen. Loaded at 31 and shown at 32 for two seconds, it has one
    // second left at 33. The update to 100 falls in the pause and takes nothing away, and the
    // second from 100 to 101 ends it.
    network.loadInterstitial();
    network.update(32);
    network.showInterstitial();
    network.update(33);
    network.onPause(true);
    network.update(100);
    EXPECT_TRUE(network.isShowingAd());
    EXPECT_DOUBLE_EQ(network.secondsLeft(), 1.0);
    network.onPause(false);
    network.update(101);
    EXPECT_FALSE(network.isShowingAd());
}

TEST(AdNetwork, TheSameSeedGivesTheSameFills) {
    // Builds a fresh queue, network and recorder for each run, so the seed is the one thing that
    // could differ between runs.
    auto outcomes = [](std::uint32_t seed) {
        MainThreadQueue queue;
        AdNetworkSettings s = settings(0.5, 0, 2);
        s.seed = seed;
        AdNetwork network(queue, s);
        Recorder recorder(network);
        network.init(PEARLSEA_ADS_APP_KEY, {AdUnit::interstitial});
        network.update(0);
        std::vector<std::string> heard;
        for (int i = 0; i < 40; ++i) {
            network.loadInterstitial();
            // Each round moves the clock on by one second, so with delay 0 every load gets its
            // answer within its own round.
            network.update(i + 1.0);
            // Showing uses the ad up, so the next load is a real one. An ad still held would make
            // it answer ready whatever the fill rate. closeAd() does nothing in the rounds that
            // had no fill.
            if (network.isInterstitialReady()) network.showInterstitial();
            network.closeAd();
            queue.drain();
            for (const std::string& event : recorder.take()) heard.push_back(event);
        }
        return heard;
    };
    const std::vector<std::string> first = outcomes(11);
    EXPECT_EQ(first, outcomes(11));
    // Two runs that always filled, or never did, would also be equal. Requiring both outcomes
    // among the 40 loads shows that the seed really decided something.
    EXPECT_NE(std::count(first.begin(), first.end(), "ready"), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), "loadFailed:" + std::to_string(AdError::noFill)), 0);
}

TEST(AdNetworkSettings, ValuesOutOfRangeAreNamedAndBroughtIntoRange) {
    struct Case {
        const char* why;
        AdNetworkSettings given;
        // The values expected after sanitized(), followed by how many complaints problems() should
        // make about the settings as given.
        double fill, delay, show;
        std::size_t problems;
    };
    const double nan = std::nan("");
    // A finite value outside its range goes to the nearest limit, while NaN and infinity have no
    // nearest limit and go back to the default. The last case does both: fill 3 becomes 1, delay
    // -1 becomes 0, a NaN show time becomes 2, and three problems are named.
    const Case cases[] = {
        {"defaults are fine", AdNetworkSettings{}, 1, 1, 2, 0},
        {"negative fill becomes 0", settings(-0.5, 1, 2), 0, 1, 2, 1},
        {"fill above 1 becomes 1", settings(2, 1, 2), 1, 1, 2, 1},
        {"fill that is not a number becomes the default", settings(nan, 1, 2), 1, 1, 2, 1},
        {"negative delay becomes 0", settings(1, -1, 2), 1, 0, 2, 1},
        {"negative show time becomes 0", settings(1, 1, -2), 1, 1, 0, 1},
        {"endless show time becomes the default", settings(1, 1, INFINITY), 1, 1, 2, 1},
        {"each bad value is named", settings(3, -1, nan), 1, 0, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const AdNetworkSettings fixed = c.given.sanitized();
        // Exact comparison is fine here, since each result is a limit, a default or the given
        // value and not the outcome of arithmetic.
        EXPECT_EQ(fixed.fillRate, c.fill);
        EXPECT_EQ(fixed.delaySeconds, c.delay);
        EXPECT_EQ(fixed.showSeconds, c.show);
        const std::vector<std::string> problems = c.given.problems();
        EXPECT_EQ(problems.size(), c.problems);
        for (const std::string& problem : problems) EXPECT_FALSE(problem.empty());
    }
}

}  // namespace
}  // namespace platform::ads
