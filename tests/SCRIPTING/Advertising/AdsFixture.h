// A run with the front-end's two service objects over the real services, and a stand-in provider
// for the manager's paths that the ad network cannot show from outside (calls it receives,
// readiness set by hand).
#pragma once

#include <string>
#include <vector>

#include "Advertising/AdsManager.h"
#include "Advertising/IAds.h"
#include "Advertising/IronSourceAds.h"
#include "FAnalytics/FAnalytics.h"
#include "FAnalytics/FirebaseProvider.h"
#include "SCRIPTING/FAnalytics/ServicesFixture.h"

namespace servicestest {

class FakeAds : public platform::ComponentOf<FakeAds>, public IAds {
public:
    bool interstitialReady = false;
    bool rewardedReady = false;
    std::vector<std::string> calls;

    void Init() override { calls.push_back("Init"); }
    void ShowRewarded() override { calls.push_back("ShowRewarded"); }
    bool isInterstitialReady() override { return interstitialReady; }
    bool isRewardedReady() override { return rewardedReady; }
    void RequestInterstitial() override { calls.push_back("RequestInterstitial"); }
    void RequestRewarded() override { calls.push_back("RequestRewarded"); }
    void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
};

class AdsTest : public ServicesTest {
protected:
    // The analytics object (ready before the ads start, so every ads event reaches the service
    // as it happens), then the ads object with the given provider.
    template <class Provider = IronSourceAds>
    AdsManager& adsRun(RunSettings settings = {}) {
        startRun(settings);
        FAnalytics& facade = *serviceObject<FAnalytics, FirebaseProvider>("FAnalytics").getComponent<FAnalytics>();
        EXPECT_TRUE(pumpUntil([&] { return facade.isAnalyticInitialized; }));
        GameObject& object = serviceObject<AdsManager, Provider>("AdsManager");
        engine->frame(0.0f);
        received();  // the replay of an empty queue: nothing
        return *object.getComponent<AdsManager>();
    }

    // Plays in frames of dt until the manager has run its ads start.
    void playUntilAdsStart(const AdsManager& manager, float dt = 0.25f) {
        for (int i = 0; i < 1000 && !manager.isInit; ++i) engine->frame(dt);
        ASSERT_TRUE(manager.isInit) << "the ad network never reported its initialisation";
    }
    // The moment of the ads start, which set the first pacing moment 3 minutes ahead.
    static LocalDateTime adsStartMoment(const AdsManager& manager) { return manager.AdsLastShowTime.addMinutes(-3); }
    // Plays in frames of dt until the device clock reaches the moment.
    void playTo(const LocalDateTime& moment, float dt = 0.25f) {
        while (LocalDateTime::now() < moment) engine->frame(dt);
    }
    void freezeClock(const LocalDateTime& moment) {
        LocalDateTime::setNowSource([moment] { return moment; });
    }
    std::vector<Sent> named(const std::string& name) {
        std::vector<Sent> matching;
        for (Sent& sent : received())
            if (sent.name == name) matching.push_back(std::move(sent));
        return matching;
    }
};

}  // namespace servicestest
