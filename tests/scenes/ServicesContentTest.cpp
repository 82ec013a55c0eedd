// The front-end's service objects as the scene builds them, run over the real services: what a
// run stores in the analytics store, with a working and with a failing dependency check.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Advertising/IronSourceAds.h"
#include "FAnalytics/FirebaseProvider.h"
#include "SCRIPTING/FAnalytics/ServicesFixture.h"
#include "platform/sdk/analytics/EventStore.h"
#include "scenes/ServicesContent.h"

namespace servicestest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::NotNull;

class ServicesContentTest : public ServicesTest {
protected:
    void loadFrontEnd() {
        engine->scenes().addScene("FrontEnd", scenes::buildServices);
        engine->scenes().loadScene("FrontEnd");
    }
    // The names and parameters in the store file, once the run is over.
    std::vector<Sent> stored() {
        const platform::analytics::StoreContents contents = platform::analytics::readStore(dir.file("analytics.db"));
        EXPECT_TRUE(contents.ok()) << contents.error();
        std::vector<Sent> sent;
        for (const Event& event : contents.valueOr({})) sent.push_back({event.name, event.params});
        return sent;
    }
};

TEST_F(ServicesContentTest, EachServiceObjectCarriesItsManagerAndProvider) {
    startRun();
    loadFrontEnd();
    platform::Ref<GameObject> ads = GameObject::find("AdsManager");
    platform::Ref<GameObject> analyticsObject = GameObject::find("FAnalytics");
    ASSERT_TRUE(ads);
    ASSERT_TRUE(analyticsObject);
    EXPECT_THAT(ads->getComponent<IronSourceAds>(), NotNull());
    EXPECT_THAT(analyticsObject->getComponent<FirebaseProvider>(), NotNull());
    EXPECT_EQ(AdsManager::instance.get(), ads->getComponent<AdsManager>());
    EXPECT_EQ(FAnalytics::Instance.get(), analyticsObject->getComponent<FAnalytics>());
    EXPECT_EQ(AdsManager::instance->provider.get(), static_cast<IAds*>(ads->getComponent<IronSourceAds>()));
    EXPECT_EQ(FAnalytics::Instance->provider.get(),
              static_cast<IAnalytics*>(analyticsObject->getComponent<FirebaseProvider>()));
}

// As the screen controller drives them: start the ads, report the start, and at a screen change
// after the first three minutes show the interstitial that is ready.
TEST_F(ServicesContentTest, ARunStoresItsEventsInOrder) {
    startRun();
    loadFrontEnd();
    AdsManager::instance->onStart();
    FAnalytics::Instance->LogEvent("GAME_STARTED", "", "", false);
    FAnalytics::Instance->LogEvent("MENU_SHOWS", "", "", false);
    ASSERT_TRUE(pumpUntil([] { return FAnalytics::Instance->isAnalyticInitialized; }));
    bool shown = false;
    for (int frame = 0; frame < 2000 && !shown; ++frame) {
        engine->frame(0.25f);
        if (AdsManager::instance->isInterstitialReady()) {
            AdsManager::instance->ShowInterstitial("");
            shown = true;
        }
    }
    ASSERT_TRUE(shown);
    FAnalytics::Instance->LogEvent("CHAPTERS_SHOWS", "", "", false);
    playFor(3.0);  // the ad closes
    endRun();

    const std::vector<Sent> events = stored();
    ASSERT_EQ(events.size(), 9u) << ::testing::PrintToString(events);
    EXPECT_EQ(events[0], textEvent("GAME_STARTED", "", ""));
    EXPECT_EQ(events[1], textEvent("MENU_SHOWS", "", ""));
    EXPECT_EQ(events[2], intEvent("ADS_INIT", "", 1));
    EXPECT_EQ(events[3], intEvent("ADS_REQUEST", "", 1));
    // The impression comes from the network's thread; it lands among the events of the show.
    std::vector<Sent> show(events.begin() + 4, events.end());
    const auto impression =
        std::find_if(show.begin(), show.end(), [](const Sent& s) { return s.name == "ad_impression"; });
    ASSERT_NE(impression, show.end());
    EXPECT_EQ(impression->params.size(), 6u);
    show.erase(impression);
    EXPECT_THAT(show, ElementsAre(intEvent("ads_show", "total", 1), textEvent("ads_show", "value", ""),
                                  intEvent("ADS_REQUEST", "", 1), textEvent("CHAPTERS_SHOWS", "", "")));
}

TEST_F(ServicesContentTest, AFailingDependencyCheckCollectsNothingAndMarksTheDevice) {
    RunSettings failing;
    failing.check = AnalyticsService::CheckMode::reportUnavailable;
    startRun(failing);
    loadFrontEnd();
    AdsManager::instance->onStart();
    FAnalytics::Instance->LogEvent("GAME_STARTED", "", "", false);
    ASSERT_TRUE(pumpUntil([&] { return prefs.hasKey("firebase_dependencies_fail"); }));
    playFor(5.0);
    EXPECT_TRUE(AdsManager::instance->isInit);
    EXPECT_FALSE(FAnalytics::Instance->isAnalyticInitialized);
    EXPECT_EQ(lines("Could not resolve all Firebase dependencies: UnavailableDisabled"), 1u);
    EXPECT_THAT(received(), IsEmpty());
    endRun();
    if (std::filesystem::exists(dir.file("analytics.db"))) {
        EXPECT_THAT(stored(), IsEmpty());
    }
}

}  // namespace
}  // namespace servicestest
