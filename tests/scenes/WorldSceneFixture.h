// The level scene as the game loads it, with the world content: LevelEnvironment under a canvas
// that lives across loads, the level scene "episode_1_2" built by its content code, and Init run
// from the loaded notification as the screen controller does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Global.h"
#include "LevelEnvironment.h"
#include "platform/core/MemoryPreferences.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "scenes/EnvironmentContent.h"
#include "scenes/LevelScene.h"
#include "scenes/Scenes.h"

namespace pearlsea_test {

using platform::Engine;
using platform::GameObject;
using platform::Ref;
using platform::Vector3;

class WorldScene : public ::testing::Test {
protected:
    void SetUp() override {
        // As a level start leaves them: playing, nothing collected.
        Global::isPaused = false;
        Global::PERLS = 0;
        platform::PlayerPrefs::install(&prefs);
        engine = std::make_unique<Engine>();
        engine->console().setEcho(false);
        platform::Random::shared().seed(777);
        {
            Engine::CreationBatch batch(*engine);
            GameObject& canvas = engine->persistentScene().createObject("Canvas");
            environment = scenes::buildLevelEnvironment(engine->persistentScene(), canvas).self<LevelEnvironment>();
        }
        engine->scenes().addScene(scenes::kLevelScene, scenes::buildLevelScene);
        engine->scenes().sceneLoaded.add([this](platform::Scene&, platform::LoadSceneMode) { environment->Init(); });
    }
    void TearDown() override {
        engine.reset();
        platform::PlayerPrefs::install(nullptr);
    }

    // Loads the level scene for a level number and runs its first frame (the starts).
    void loadLevel(int level) {
        prefs.setInt("LEVEL_CURRENT", level);
        engine->scenes().loadScene(scenes::kLevelScene);
        fish = GameObject::find("Player");
        frame();
    }

    void frame() { engine->frame(1.0f / 60.0f); }

    std::vector<GameObject*> tagged(const std::string& tag) { return engine->findAllWithTag(tag); }

    platform::MemoryPreferences prefs;
    std::unique_ptr<Engine> engine;
    Ref<LevelEnvironment> environment;
    Ref<GameObject> fish;
};

}  // namespace pearlsea_test
