#include "app/running/Game.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/running/LockedChoice.h"
#include "content/MeshLibrary.h"
#include "platform/audio/MasterVolume.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/LocalDateTime.h"
#include "platform/core/MemoryPreferences.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Random.h"
#include "platform/core/SqlitePreferences.h"
#include "platform/sdk/Services.h"
#include "scenes/Scenes.h"

namespace app {
bool scripted(const Options& options) {
    return options.headless || !options.inputPath.empty() || !options.replayPath.empty();
}

Game::Game(Options options) : options_(std::move(options)) {}

Game::~Game() {
    // The services post into the engine's queue, so they go first: the network (its last
    // impressions still reach analytics), then analytics, then the engine with the scenes.
    platform::sdk::Services::install(analytics_.get(), nullptr);
    ads_.reset();
    platform::sdk::Services::install(nullptr, nullptr);
    analytics_.reset();
    engine_.reset();
    platform::PlayerPrefs::install(nullptr);
    platform::LocalDateTime::setNowSource(nullptr);
}

std::string Game::preferencesPath() const {
    return options_.prefsPath.empty() ? platform::defaultPreferencesPath() : options_.prefsPath;
}

std::string Game::analyticsPath() const {
    if (!options_.analyticsPath.empty()) return options_.analyticsPath;
    return (std::filesystem::path(preferencesPath()).parent_path() / "analytics.db").string();
}

bool Game::openStore(std::string& error) {
    const std::string path = preferencesPath();
    platform::DebugConsole& console = engine_->console();
    store_ = platform::SqlitePreferences::open(path, console.sink());
    if (!store_) {
        // The file is not a store and cannot be moved aside: progress cannot be kept, but the
        // game still plays.
        console.log(platform::LogLevel::error, platform::tag::prefs,
                    "cannot open the preferences store at " + path + "; playing without saving");
        store_ = std::make_unique<platform::MemoryPreferences>(platform::MemoryPreferences::Saving::No);
    }
    platform::PlayerPrefs::install(store_.get());
    // Values a locked, full or not yet opened store could not take are tried again, backing off.
    platform::Preferences* store = store_.get();
    engine_->frameStarted.add([store] { store->writeHeldWhenDue(); });
    (void)error;
    return true;
}

bool Game::applyPrefs(std::string& error) {
    for (const auto& [key, value] : options_.prefs) {
        int number = 0;
        auto [end, failed] = std::from_chars(value.data(), value.data() + value.size(), number);
        bool isInteger = failed == std::errc() && end == value.data() + value.size() && !value.empty();
        bool written = isInteger ? store_->setInt(key, number) : store_->setString(key, value);
        if (!written) {
            error = "could not write the preference '" + key + "'";
            return false;
        }
    }
    if (const auto locked = lockedChoice(options_.prefs, *store_)) std::cerr << "pearlsea: " << *locked << "\n";
    return true;
}

bool Game::bootStore(std::string& error) {
    engine_ = std::make_unique<platform::Engine>();
    // The debug console goes to standard output, except when that output is a listing.
    engine_->console().setEcho(!options_.printPrefs);
    return openStore(error) && applyPrefs(error);
}

bool Game::boot(std::string& error) {
    // The meshes (half the boot) are built beside the stores and services; the front end waits
    // for them where it first asks. They draw nothing from the game's random generator.
    std::jthread meshes([] { content::MeshLibrary::shared(); });
    if (!bootStore(error)) return false;
    if (options_.seed) platform::Random::shared().seed(*options_.seed);
    if (options_.headless) {
        platform::Engine* clockOwner = engine_.get();
        engine_->setAudioBackend(
            std::make_unique<platform::NullAudioBackend>([clockOwner] { return clockOwner->clock().preciseTime(); }));
    }
    if (scripted(options_)) {
        // Headless or scripted, the clock of the device follows game time, so time rules play
        // out fast and a script meets them on the same frames in the window and headless.
        const platform::LocalDateTime start = platform::LocalDateTime::systemNow();
        platform::Engine* engine = engine_.get();
        platform::LocalDateTime::setNowSource(
            [start, engine] { return start.addSeconds(engine->clock().preciseTime()); });
    }
    startServices();
    platform::MasterVolume::restore(*engine_);
    scenes::registerScenes(engine_->scenes());
    engine_->scenes().loadScene(0);
    return true;
}

void Game::startServices() {
    platform::Engine& engine = *engine_;
    const platform::LogSink log = engine.console().sink();
    analytics_ = std::make_unique<platform::analytics::AnalyticsService>(analyticsPath(), engine.mainThread(), log);
    // Only the trace takes the collected events; kept for nobody, each would cost a copy.
    analytics_->keepReceived(!options_.tracePath.empty());
    if (options_.analyticsFail)
        analytics_->setCheckMode(platform::analytics::AnalyticsService::CheckMode::reportUnavailable);
    platform::ads::AdNetworkSettings settings;
    settings.fillRate = options_.adsFill;
    settings.delaySeconds = options_.adsDelay;
    // Headless or scripted a shown ad closes itself; in the window it stays until the player
    // closes it.
    settings.showSeconds = scripted(options_) ? options_.adsShow : 0.0;
    settings.off = options_.adsOff;
    if (options_.seed) settings.seed = *options_.seed;
    ads_ = std::make_unique<platform::ads::AdNetwork>(engine.mainThread(), settings, log);
    // The network keeps its own timeline in game time; its events then reach the queue drained
    // at the start of the next frame.
    platform::ads::AdNetwork* network = ads_.get();
    engine.frameStarted.add([network, &engine] { network->update(engine.clock().preciseTime()); });
    platform::sdk::Services::install(analytics_.get(), ads_.get());
}

void Game::frame(float deltaSeconds) { engine_->frame(deltaSeconds); }

}  // namespace app
