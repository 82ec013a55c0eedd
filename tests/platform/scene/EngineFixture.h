// A fresh engine with one empty loaded scene, and a component that writes down its callbacks.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace pearlsea_test {

using platform::Component;
using platform::Engine;
using platform::GameObject;

// One list for the whole test program, made at first use. All probes write to it, so the lines of
// different objects stand in the order their callbacks ran.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

class Probe : public platform::ComponentOf<Probe> {
public:
    std::string label = "probe";
    platform::Ref<GameObject> target;  // any reference, to see what a copy points at

    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
    void onTriggerEnter(platform::Collider&) override { note("enter"); }
    void onTriggerStay(platform::Collider&) override { note("stay"); }

private:
    // A probe labelled "fish" that enters a trigger writes "fish.enter".
    void note(const std::string& what) { journal().push_back(label + "." + what); }
};

class EngineTest : public ::testing::Test {
protected:
    // The journal is emptied before the engine is made, so it holds only this test's lines. The
    // scene must be added under its name before it can be loaded by that name, and its builder
    // does nothing, so it starts empty.
    void SetUp() override {
        journal().clear();
        engine = std::make_unique<Engine>();
        engine->console().setEcho(false);
        engine->scenes().addScene("test", [](platform::Scene&) {});
        engine->scenes().loadScene("test");
    }
    void TearDown() override {
        // The engine goes first: whatever its objects write while it is taken down is then cleared
        // too, and does not reach the next test.
        engine.reset();
        journal().clear();
    }

    platform::Scene& scene() { return engine->activeScene(); }
    // An object with a probe labelled as given, made in one creation batch.
    GameObject& probed(const std::string& name, const std::string& label, GameObject* parent = nullptr) {
        Engine::CreationBatch batch(*engine);
        GameObject& object = scene().createObject(name, parent);
        object.addComponent<Probe>().label = label;
        return object;
    }
    // Every frame gets the same dt, by default a sixtieth of a second, so runs can be repeated
    // exactly.
    void frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) engine->frame(dt);
    }
    // Hands over the lines and leaves the journal empty, so each line is returned once.
    std::vector<std::string> taken() { return std::exchange(journal(), {}); }

    // Owns the scene and its objects: references to them end with TearDown, also when a test calls
    // it halfway to start afresh.
    std::unique_ptr<Engine> engine;
};

}  // namespace pearlsea_test
