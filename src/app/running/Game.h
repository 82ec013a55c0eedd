// The game as both runners start it: the engine, the preferences store, the services, the scenes.
// The runner then calls frame() at its own pace.
#pragma once

#include <memory>
#include <string>

#include "app/running/CommandLine.h"
#include "platform/core/Preferences.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/ads/AdNetwork.h"
#include "platform/sdk/analytics/AnalyticsService.h"

namespace app {

// Headless, driven by an input script or replaying a session: game time rules (the device clock
// follows it, a shown ad closes itself) and there is no player to wait for.
bool scripted(const Options& options);

class Game {
public:
    explicit Game(Options options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Opens the store, applies --pref, loads the front-end scene. On false, error says why.
    bool boot(std::string& error);
    // Only the engine and the store, with --pref applied: for --print-prefs.
    bool bootStore(std::string& error);
    void frame(float deltaSeconds);

    platform::Engine& engine() { return *engine_; }
    platform::Preferences& store() { return *store_; }
    platform::analytics::AnalyticsService& analytics() { return *analytics_; }
    platform::ads::AdNetwork& ads() { return *ads_; }
    const Options& options() const { return options_; }
    std::string preferencesPath() const;
    std::string analyticsPath() const;

private:
    bool openStore(std::string& error);
    bool applyPrefs(std::string& error);
    void startServices();

    Options options_;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<platform::Preferences> store_;
    std::unique_ptr<platform::analytics::AnalyticsService> analytics_;
    std::unique_ptr<platform::ads::AdNetwork> ads_;
};

}  // namespace app
