// A fresh engine with an empty loaded level scene and a preferences store in memory, plus the
// pieces of sea floor the world components expect: six tiles with colliders, the fish with its
// GameSpace3, "BONUS", "sw_s", the parent of the scattered copies, and templates.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameSpace3.h"
#include "platform/core/MemoryPreferences.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"

namespace pearlsea_test {

using platform::Engine;
using platform::GameObject;
using platform::Ref;
using platform::Vector3;

inline const std::vector<std::string> kTileNames{"Plane", "Plane2", "Plane3", "Plane4", "Plane5", "Plane6"};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::PlayerPrefs::install(&prefs);
        engine = std::make_unique<Engine>();
        engine->console().setEcho(false);
        engine->scenes().addScene("level", [](platform::Scene&) {});
        engine->scenes().loadScene("level");
        platform::Random::shared().seed(20240611);
    }
    void TearDown() override {
        engine.reset();
        platform::PlayerPrefs::install(nullptr);
    }

    platform::Scene& scene() { return engine->activeScene(); }

    GameObject& object(const std::string& name, const std::string& tag = "Untagged", Vector3 at = {0, 0, 0}) {
        GameObject& made = scene().createObject(name);
        made.setTag(tag);
        made.setPosition(at);
        return made;
    }

    // A floor tile: 300 square, thin, its solid collider on the tile itself.
    GameObject& tile(const std::string& name, Vector3 at) {
        Engine::CreationBatch batch(*engine);
        GameObject& made = object(name, "plane1", at);
        made.addComponent<platform::BoxCollider>(Vector3(300, 0.2f, 300), false);
        return made;
    }

    // A new engine and an empty level scene, for tests that repeat a whole start.
    void restart() {
        engine.reset();
        prefs.deleteAll();
        engine = std::make_unique<Engine>();
        engine->console().setEcho(false);
        engine->scenes().addScene("level", [](platform::Scene&) {});
        engine->scenes().loadScene("level");
    }

    // The six tiles in a row along x (no arrangement yet), "BONUS", "sw_s", the copies' parent and
    // the fish at the origin carrying the GameSpace3.
    GameSpace3& floor() {
        Engine::CreationBatch batch(*engine);
        for (std::size_t i = 0; i < kTileNames.size(); ++i)
            tile(kTileNames[i], {static_cast<float>(i) * 300.0f, 0.6f, 0});
        object("BONUS");
        object("sw_s");
        parent = object("Scattered").ref();
        fish = object("Player", "Player", {0, 2, 0}).ref();
        GameSpace3& space = fish->addComponent<GameSpace3>();
        space.objParent = parent;
        return space;
    }

    // A template far below the play area, where nothing it carries meets the floor.
    GameObject& templateObject(const std::string& name, const std::string& tag) {
        templatesMade += 1;
        return object(name, tag, {50.0f * static_cast<float>(templatesMade), -1000, 0});
    }

    void frame() { engine->frame(0.02f); }

    std::vector<GameObject*> tagged(const std::string& tag) { return engine->findAllWithTag(tag); }

    bool logged(const std::string& start) const {
        for (const auto& line : engine->console().history())
            if (line.rfind(start, 0) == 0) return true;
        return false;
    }

    platform::MemoryPreferences prefs;
    std::unique_ptr<Engine> engine;
    Ref<GameObject> parent;
    Ref<GameObject> fish;
    int templatesMade = 0;
};

}  // namespace pearlsea_test
