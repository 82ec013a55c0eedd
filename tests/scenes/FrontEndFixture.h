// The real front-end scene, built headless on a fresh engine with an empty preferences store, and
// driven as a player would: taps on the buttons where the canvas lays them out, keys, frames.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Advertising/AdsManager.h"
#include "FAnalytics/FAnalytics.h"
#include "Global.h"
#include "Levels.h"
#include "Refactoring/UI_Canvas.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/MemoryPreferences.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasLayout.h"
#include "scenes/Scenes.h"

namespace pearlsea_test {

class FrontEndTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        platform::PlayerPrefs::install(&prefs);
        Global::isPaused = false;
        Global::isWin = false;
        Global::PERLS = 0;
        Global::HEALTH = 0;
        Global::TARGET = 0;
        Global::TIME_FOR_LEVEL = 0;
        Levels::TARGET = 0;
        engine = std::make_unique<platform::Engine>();
        engine->console().setEcho(false);
        scenes::registerScenes(engine->scenes());
    }
    void TearDown() override {
        // Missing content or a broken reference stops a callback with a "SCENE:" line: none is
        // expected unless a test says so.
        if (expectNoStops) {
            for (const std::string& line : engine->console().history())
                EXPECT_FALSE(line.rfind("SCENE:", 0) == 0) << line;
        }
        engine.reset();
        platform::PlayerPrefs::install(nullptr);
    }

    // Builds the front-end scene; start-up runs with the first frame.
    void boot(bool runFirstFrame = true) {
        engine->scenes().loadScene(scenes::kFrontEndScene);
        serviceInstances();
        if (runFirstFrame) frames(1);
    }
    // The ads manager and the analytics facade register themselves (and outlive loads) once they
    // are built out; until then the fixture does it for them.
    void serviceInstances() {
        if (!AdsManager::instance) AdsManager::instance = keptService<AdsManager>("AdsManager");
        if (!FAnalytics::Instance) FAnalytics::Instance = keptService<FAnalytics>("FAnalytics");
    }
    template <class T>
    platform::Ref<T> keptService(const char* name) {
        platform::GameObject* object = engine->findByName(name);
        if (!object) return {};
        platform::dontDestroyOnLoad(*object);
        return object->componentRef<T>();
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) engine->frame(kFrame);
    }

    UI_Canvas& canvas() { return *UI_Canvas::Instance; }
    platform::GameObject& canvasObject() { return canvas().gameObject(); }

    // Presses and releases where the canvas shows the object, as a finger would, and runs the
    // frame. Fails when the tap does not reach a button on that object.
    void tap(const platform::GameObject& target) {
        const platform::ui::PixelRect rect = rectOf(target);
        const float x = rect.centerX(), y = rect.centerY();
        const auto layout = platform::ui::CanvasLayout::layout(canvasObject(), 1280, 720);
        platform::ui::Button* reached = platform::ui::Canvas::buttonAt(layout, x, y);
        EXPECT_TRUE(reached && &reached->gameObject() == &target)
            << "a tap on '" << target.name() << "' reaches " << (reached ? reached->name() : "no button");
        engine->input().pointer(x, y, true);
        engine->input().pointer(x, y, false);
        frames(1);
    }
    void tap(const std::string& name) {
        platform::GameObject* target = engine->findByName(name);
        ASSERT_TRUE(target) << "no active object named " << name;
        tap(*target);
    }
    // Button index of a made list ("ChaptersRect", "LevelsRect").
    void tap(const std::string& list, int index) {
        platform::GameObject* parent = engine->findByName(list);
        ASSERT_TRUE(parent) << "no active " << list;
        ASSERT_LT(static_cast<std::size_t>(index), parent->childCount());
        tap(parent->child(static_cast<std::size_t>(index)));
    }
    platform::ui::PixelRect rectOf(const platform::GameObject& target) {
        for (const auto& placed : platform::ui::CanvasLayout::layout(canvasObject(), 1280, 720))
            if (placed.object == &target) return placed.rect;
        ADD_FAILURE() << "'" << target.name() << "' is not on the screen";
        return {};
    }

    void press(platform::Key key, int heldFrames) {
        engine->input().setKey(key, true);
        frames(heldFrames);
        engine->input().setKey(key, false);
        frames(1);
    }

    // The shown panels among the seven, in the controller's field order.
    std::vector<std::string> panels() {
        std::vector<std::string> shown;
        for (const char* name : {"menu", "chapters", "levels", "result", "background", "gameInterface", "preloader"})
            if (engine->findByName(name)) shown.push_back(name);
        return shown;
    }

    // The made buttons of a list: "open" or "locked" each, by its lock icon.
    std::vector<std::string> locks(const std::string& list) {
        std::vector<std::string> states;
        for (const auto& button : list == "ChaptersRect" ? canvas().chaptersList : canvas().levelsList)
            states.push_back(button->lockIcon->activeSelf() ? "locked" : "open");
        return states;
    }
    std::vector<std::string> labels(const std::string& list) {
        std::vector<std::string> texts;
        for (const auto& button : list == "ChaptersRect" ? canvas().chaptersList : canvas().levelsList)
            texts.push_back(button->numberLabel->text);
        return texts;
    }

    int plays(const std::string& soundObject) {
        return engine->findByName(soundObject)->componentRef<platform::AudioSource>()->playCount();
    }
    std::vector<int> trackPlays() {
        std::vector<int> counts;
        for (const auto& track : canvas().music) counts.push_back(track->playCount());
        return counts;
    }
    std::size_t logged(const std::string& line) { return engine->console().count(line); }

    platform::MemoryPreferences prefs;
    std::unique_ptr<platform::Engine> engine;
    bool expectNoStops = true;
};

}  // namespace pearlsea_test
