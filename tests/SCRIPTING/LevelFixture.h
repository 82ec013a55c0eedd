// What the level-play tests share: an in-memory preferences store, the game statics reset per
// test, and an engine running the game's front-end scene, so that level components reach the HUD
// through UI_Canvas::Instance as in the game.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FAnalytics/FAnalytics.h"
#include "Global.h"
#include "Interface.h"
#include "Levels.h"
#include "Movement.h"
#include "Refactoring/UI_Canvas.h"
#include "Spoil.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/MemoryPreferences.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "scenes/Scenes.h"

namespace pearlsea_test {

using platform::Engine;
using platform::GameObject;
using platform::Vector3;

// The statics as at program start.
inline void resetGameStatics() {
    Global::isPaused = false;
    Global::TARGET = 0;
    Global::isWin = false;
    Global::PERLS = 0;
    Global::HEALTH = 0;
    Global::TIME_FOR_LEVEL = 0;
    Levels::HEALTH = Levels::TIME = Levels::TARGET = 0;
    Movement::SPEED = 0;
    Movement::POSITION = {0, 0, 0};
    Movement::isVisible = true;
    Movement::isMasked = false;
    Movement::isQuickMove = false;
    Interface::SECONDS = 40;
}

// A pearl template as the world holds it: renderer, own audio source, trigger, the given number
// of looks and pickup effects (effect templates named "effect0", "effect1", ...).
inline GameObject& makePearlTemplate(Engine& engine, int effects = 2, int looks = 5) {
    Engine::CreationBatch batch(engine);
    GameObject& pearl = engine.prefabs().createObject("perl");
    pearl.setTag("Perl");
    pearl.addComponent<platform::Renderer>();
    pearl.addComponent<platform::AudioSource>();
    pearl.addComponent<platform::SphereCollider>(0.5f, true);
    Spoil& spoil = pearl.addComponent<Spoil>();
    spoil.PerlSound = std::make_shared<const platform::AudioClip>("perl", 44100, platform::AudioClip::Samples{0});
    for (int i = 0; i < looks; ++i)
        spoil.materials.push_back(std::make_shared<const platform::Material>(
            platform::Material{"look" + std::to_string(i), {1, 1, 1}, 1, 0}));
    for (int i = 0; i < effects; ++i)
        spoil.particleEffect.push_back(engine.prefabs().createObject("effect" + std::to_string(i)).ref());
    return pearl;
}

inline GameObject& placePearl(const GameObject& pearlTemplate, const Vector3& at) {
    return *platform::instantiate(pearlTemplate, at, platform::Quaternion{1, 0, 0, 0});
}

// A school of enemies as the world scatters them: tagged, with a solid collider.
inline GameObject& placeEnemy(platform::Scene& scene, const Vector3& at) {
    GameObject& school = scene.createObject("school");
    school.setTag("Enemy");
    school.setPosition(at);
    school.addComponent<platform::SphereCollider>(1.0f, false);
    return school;
}

// Keeps one pearl just ahead of the fish: a new one when the last is taken, gone, or left behind
// (the fish may turn away from it, and the world may shift or clear it).
class PearlFeeder {
public:
    explicit PearlFeeder(const GameObject& pearlTemplate) : template_(pearlTemplate) {}
    void feed(const GameObject& fish) {
        const GameObject* last = placed_.empty() ? nullptr : placed_.back().get();
        const bool stillAhead = last && last->getComponent<platform::Renderer>()->enabled() &&
                                glm::length(last->position() - fish.position()) < 3.0f;
        if (!stillAhead) placed_.push_back(placePearl(template_, fish.position() + fish.forward() * 1.5f).ref());
    }
    // The placed pearls that the fish took.
    std::vector<GameObject*> taken() const {
        std::vector<GameObject*> found;
        for (const auto& pearl : placed_)
            if (pearl && !pearl->getComponent<platform::Renderer>()->enabled()) found.push_back(pearl.get());
        return found;
    }

private:
    const GameObject& template_;
    std::vector<platform::Ref<GameObject>> placed_;
};

// Enemies scattered by the world must not end a level that a test ends another way: under the mask
// no enemy sees or hurts the fish.
inline void maskTheFish() {
    Movement::isMasked = true;
    Movement::isVisible = false;
}

class LevelTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        resetGameStatics();
        platform::PlayerPrefs::install(&prefs);
        prefs.setInt("SFX", 1);
        engine = std::make_unique<Engine>();
        engine->console().setEcho(false);
        engine->clock().setFixedDeltaTime(kFrame);  // one physics tick per frame
        scenes::registerScenes(engine->scenes());
        engine->scenes().loadScene(scenes::kFrontEndScene);
        ASSERT_TRUE(UI_Canvas::Instance) << "the front-end scene holds the screen controller";
        frames(1);  // start-up: the menu is shown, the HUD panel hidden
        ASSERT_FALSE(hudPanel().activeInHierarchy());
    }
    void TearDown() override {
        engine.reset();
        platform::PlayerPrefs::install(nullptr);
        resetGameStatics();
    }

    platform::Scene& scene() { return engine->activeScene(); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) engine->frame(kFrame);
    }
    Interface& hud() { return *UI_Canvas::Instance->Interface; }
    GameObject& hudPanel() { return hud().gameObject(); }
    GameObject& object(const std::string& name) { return *GameObject::find(name); }
    int plays(const std::string& soundObject) {
        return object(soundObject).getComponent<platform::AudioSource>()->playCount();
    }
    // Console lines of stopped callbacks whose text starts with what ("Bonus.update on 'Bonus'").
    std::vector<std::string> stoppedLines(const std::string& what) const {
        std::vector<std::string> lines;
        for (const auto& line : engine->console().history())
            if (line.rfind("SCENE: " + what, 0) == 0 && line.find(" stopped: ") != std::string::npos)
                lines.push_back(line);
        return lines;
    }
    // The HUD shown and started on the given level, as the screen controller does when the level
    // scene has loaded.
    void startLevel(int level = 0, int chapter = 0) {
        Global::CHAPTER_CURRENT(chapter);
        Global::LEVEL_CURRENT(level);
        hudPanel().setActive(true);
        hud().onStart();
    }

    GameObject& pearlTemplate(int effects = 2, int looks = 5) { return makePearlTemplate(*engine, effects, looks); }

    platform::MemoryPreferences prefs;
    std::unique_ptr<Engine> engine;
};

}  // namespace pearlsea_test
