// Figures for the endless floor: a frame of the level scene without a world shift, and a frame in
// which the fish has crossed the shift line on both axes (two strips scattered, the destroy passes,
// the whole world moved back).
#include <benchmark/benchmark.h>

#include <memory>

#include "LevelEnvironment.h"
#include "platform/core/MemoryPreferences.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "scenes/EnvironmentContent.h"
#include "scenes/LevelScene.h"
#include "scenes/Scenes.h"

namespace {

using platform::Engine;
using platform::GameObject;
using platform::Vector3;

// A level loaded as the game loads it, after its first frame.
struct Level {
    platform::MemoryPreferences prefs;
    std::unique_ptr<Engine> engine;
    platform::Ref<LevelEnvironment> environment;
    platform::Ref<GameObject> fish;

    explicit Level(int level) {
        platform::PlayerPrefs::install(&prefs);
        prefs.setInt("LEVEL_CURRENT", level);
        engine = std::make_unique<Engine>();
        engine->console().setEcho(false);
        platform::Random::shared().seed(99);
        {
            Engine::CreationBatch batch(*engine);
            GameObject& canvas = engine->persistentScene().createObject("Canvas");
            environment = scenes::buildLevelEnvironment(engine->persistentScene(), canvas).self<LevelEnvironment>();
        }
        engine->scenes().addScene(scenes::kLevelScene, scenes::buildLevelScene);
        engine->scenes().sceneLoaded.add([this](platform::Scene&, platform::LoadSceneMode) { environment->Init(); });
        engine->scenes().loadScene(scenes::kLevelScene);
        fish = GameObject::find("Player");
        engine->frame(1.0f / 60.0f);
    }
    ~Level() {
        engine.reset();
        platform::PlayerPrefs::install(nullptr);
    }
};

void LevelFrameWithoutWorldShift(benchmark::State& state) {
    Level level(2);
    const float height = level.fish->position().y;
    for (auto _ : state) {
        level.fish->setPosition({0, height, 0});
        level.engine->frame(1.0f / 60.0f);
    }
    state.counters["objects"] = static_cast<double>(level.engine->activeScene().objects().size());
}
BENCHMARK(LevelFrameWithoutWorldShift);

void LevelFrameWithWorldShiftOnBothAxes(benchmark::State& state) {
    Level level(2);
    const float height = level.fish->position().y;
    for (auto _ : state) {
        level.fish->setPosition({36, height, 36});
        level.engine->frame(1.0f / 60.0f);
    }
    state.counters["objects"] = static_cast<double>(level.engine->activeScene().objects().size());
}
BENCHMARK(LevelFrameWithWorldShiftOnBothAxes);

}  // namespace
