// A game run with the two SDK services as the runner sets them up: an engine whose main-thread
// queue the services post to, an analytics service over a scratch event store, an ad network
// advanced from the frame-start hook, a preferences store that outlives the run (so a second run
// sees what the first stored), and a device clock that follows game time.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "Advertising/AdsManager.h"
#include "Advertising/IAds.h"
#include "FAnalytics/FAnalytics.h"
#include "FAnalytics/IAnalytics.h"
#include "platform/core/LocalDateTime.h"
#include "platform/core/MemoryPreferences.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/Services.h"
#include "platform/sdk/TestSupport.h"
#include "platform/sdk/ads/AdNetwork.h"
#include "platform/sdk/analytics/AnalyticsService.h"

namespace servicestest {

using platform::Engine;
using platform::GameObject;
using platform::LocalDateTime;
using platform::analytics::AnalyticsService;
using platform::analytics::Event;
using platform::analytics::Parameter;

// An event as the tests compare it: name and parameters, without its arrival time.
struct Sent {
    std::string name;
    std::vector<Parameter> params;
    bool operator==(const Sent&) const = default;
};

inline void PrintTo(const Sent& sent, std::ostream* out) {
    *out << sent.name << "(";
    for (const Parameter& p : sent.params) {
        *out << p.name << "=";
        std::visit([out](const auto& v) { *out << v; }, p.value);
        *out << (std::holds_alternative<std::string>(p.value) ? ":text " : " ");
    }
    *out << ")";
}

struct RunSettings {
    bool withAnalytics = true;
    bool withAds = true;
    AnalyticsService::CheckMode check = AnalyticsService::CheckMode::normal;
    platform::ads::AdNetworkSettings ads = quickAds();

    static platform::ads::AdNetworkSettings quickAds() {
        platform::ads::AdNetworkSettings settings;
        settings.fillRate = 1.0;
        settings.delaySeconds = 1.0;
        settings.showSeconds = 2.0;
        settings.seed = 11;
        return settings;
    }
};

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::PlayerPrefs::install(&prefs);
        LocalDateTime::setNowSource([this] { return deviceNow(); });
    }

    void TearDown() override {
        endRun();
        LocalDateTime::setNowSource(nullptr);
        platform::PlayerPrefs::install(nullptr);
        // Every handler went with its object: nothing may point at a destroyed component.
        EXPECT_TRUE(IAnalytics::OnInitialized.empty());
        EXPECT_TRUE(IAds::InitializationFinished.empty());
        EXPECT_TRUE(IAds::IsInterstitialLoading.empty());
        EXPECT_TRUE(IAds::InterstitialReady.empty());
        EXPECT_TRUE(IAds::InterstitialClosed.empty());
        EXPECT_TRUE(IAds::InterstitialFailed.empty());
        EXPECT_TRUE(IAds::RewardedFailed.empty());
        EXPECT_TRUE(IAds::RewardedVideoRewarded.empty());
        IAds::RewardedVideoRewarded.clear();  // a test's own callbacks
        AdsManager::OnAdsClosed.clear();
    }

    // A new run on the same device: a fresh engine and services; the preferences and the event
    // store stay. The device clock goes on from where the last run ended.
    void startRun(RunSettings settings = {}) {
        endRun();
        engine = std::make_unique<Engine>();
        engine->console().setEcho(false);
        engine->scenes().addScene("test", [](platform::Scene&) {});
        engine->scenes().loadScene("test");
        auto log = [engine = engine.get()](const std::string& line) { engine->console().log(line); };
        if (settings.withAnalytics) {
            analytics = std::make_unique<AnalyticsService>(dir.file("analytics.db"), engine->mainThread(), log);
            analytics->setCheckMode(settings.check);
        }
        if (settings.withAds) {
            network = std::make_unique<platform::ads::AdNetwork>(engine->mainThread(), settings.ads, log);
            engine->frameStarted.add([this] { network->update(engine->clock().preciseTime()); });
        }
        platform::sdk::Services::install(analytics.get(), network.get());
    }

    // As the runner ends: the network goes first, handing its last impressions to the analytics
    // service on the way out; then the analytics service; then the scenes.
    void endRun() {
        platform::sdk::Services::install(analytics.get(), nullptr);
        network.reset();
        platform::sdk::Services::install(nullptr, nullptr);
        analytics.reset();
        if (engine) runOffset += engine->clock().preciseTime();
        engine.reset();
    }

    LocalDateTime deviceNow() const {
        return start.addSeconds(runOffset + (engine ? engine->clock().preciseTime() : 0.0));
    }

    // The ads object (manager first, then the adapter) and the analytics object, each made in one
    // creation batch as a scene would make them.
    // A duplicate single instance may remove its object as soon as the batch ends: hold a Ref.
    template <class... Components>
    platform::Ref<GameObject> serviceRef(const std::string& name) {
        platform::Ref<GameObject> made;
        {
            Engine::CreationBatch batch(*engine);
            GameObject& object = engine->activeScene().createObject(name);
            (object.addComponent<Components>(), ...);
            made = object.ref();
        }
        return made;
    }
    template <class... Components>
    GameObject& serviceObject(const std::string& name) {
        return *serviceRef<Components...>(name);
    }

    void frames(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) engine->frame(dt);
    }
    // Plays until `seconds` of game time have passed, in frames of dt.
    void playFor(double seconds, float dt = 0.1f) {
        const double until = engine->clock().preciseTime() + seconds - 1e-6;
        while (engine->clock().preciseTime() < until) engine->frame(dt);
    }
    // Frames of no game time until work of another thread (the dependency check) has come back.
    template <class Condition>
    bool pumpUntil(Condition condition) {
        return sdktest::waitUntil([&] {
            engine->frame(0.0f);
            return condition();
        });
    }
    // Lets a dependency check still under way answer: the service is taken away (joining its
    // check), and the answer it posted is run. For outcomes that leave nothing to wait for.
    void settleChecks() {
        platform::sdk::Services::install(nullptr, network.get());
        analytics.reset();
        engine->frame(0.0f);
    }

    // Everything the analytics service received since the last call.
    std::vector<Sent> received() {
        std::vector<Sent> sent;
        for (Event& event : analytics->takeReceived()) sent.push_back({event.name, event.params});
        return sent;
    }

    const std::deque<std::string>& console() { return engine->console().history(); }
    std::size_t lines(const std::string& line) { return engine->console().count(line); }

    sdktest::ScratchFolder dir;
    platform::MemoryPreferences prefs;
    const LocalDateTime start = LocalDateTime::fromParts(2026, 5, 1, 12).value();
    double runOffset = 0;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<platform::ads::AdNetwork> network;
};

inline Sent textEvent(std::string name, std::string param, std::string value) {
    return {std::move(name), {Parameter(std::move(param), std::move(value))}};
}
inline Sent intEvent(std::string name, std::string param, long long value) {
    return {std::move(name), {Parameter(std::move(param), value)}};
}

}  // namespace servicestest
