// Drawing between physics ticks: at 60 frames a second the ticks (50 a second) leave one frame in
// six without a step, so what moves in ticks must be drawn between its last two states.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneCollector.h"
#include "platform/render/TestMeshes.h"
#include "platform/scene/EngineFixture.h"

namespace pearlsea_test {
namespace {

using platform::Vector3;

constexpr float kStep = 0.2f;                        // units a tick, forward
constexpr float kFrameStep = kStep * 50.0f / 60.0f;  // what a steady swim goes on by in a frame

// Swims forward every tick, turning a little (a steady swim round a wide curve).
class Swim : public platform::ComponentOf<Swim> {
public:
    float turn = 0.5f;
    void fixedUpdate() override {
        GameObject& self = gameObject();
        self.rotate({0, turn, 0});
        self.setPosition(self.position() + self.forward() * kStep);
    }
};

// After every frame tick: behind the target and looking at it, as the level camera does.
class Follow : public platform::ComponentOf<Follow> {
public:
    platform::Ref<GameObject> target;
    void lateUpdate() override {
        GameObject& self = gameObject();
        self.setPosition(target->position() - target->forward() * 10.0f + Vector3(0, 5, 0));
        self.lookAt(target->position());
        self.setDrawnWith(target.get());
    }
};

// Runs a function once, in a tick or in a frame tick, from a frame on (counted from 1).
class At : public platform::ComponentOf<At> {
public:
    int frame = 0;
    bool inTick = true;
    std::function<void()> act;
    int ranAt = 0;
    void fixedUpdate() override {
        if (inTick) run();
    }
    void update() override {
        if (!inTick) run();
    }

private:
    void run() {
        const int now = static_cast<int>(platform::engine().clock().frameCount());
        if (!act || now < frame) return;
        ranAt = now;
        std::exchange(act, {})();
    }
};

class DrawInterpolationTest : public EngineTest {
protected:
    // A fish (a root that swims, its model a child that is drawn) and a school swimming by itself.
    void SetUp() override {
        EngineTest::SetUp();
        fish = &scene().createObject("fish");
        fish->addComponent<Swim>();
        GameObject& model = scene().createObject("model", fish);
        model.setLocalScale({2, 2, 2});
        model.addComponent<platform::Renderer>(square("model"), nullptr);
        school = &scene().createObject("school");
        school->setPosition({5, 0, 5});
        school->addComponent<Swim>().turn = -0.3f;
        school->addComponent<platform::Renderer>(square("school"), nullptr);
        camera = &scene().createObject("camera");
        camera->addComponent<platform::Camera>();
        camera->addComponent<Follow>().target = fish->ref();
    }

    struct Seen {
        Vector3 model, school, eye;
    };
    Seen frame() {
        engine->frame(1.0f / 60.0f);
        collector.collect(*engine, drawn);
        Seen seen{};
        for (const platform::MeshDraw& draw : drawn.meshes) {
            if (draw.mesh->name == "model") seen.model = Vector3(draw.model[3]);
            if (draw.mesh->name == "school") seen.school = Vector3(draw.model[3]);
        }
        seen.eye = drawn.camera.eye;
        return seen;
    }
    static float along(const Vector3& from, const Vector3& to, const Vector3& forward) {
        return glm::dot(to - from, forward);
    }

    GameObject* fish = nullptr;
    GameObject* school = nullptr;
    GameObject* camera = nullptr;
    platform::SceneCollector collector{true};
    platform::RenderFrame drawn;
};

TEST_F(DrawInterpolationTest, DrawnPositionsMoveInEveryFrameOfASteadySwimAt60FramesASecond) {
    for (int i = 0; i < 6; ++i) frame();  // under way (the first frame runs no tick)
    Seen last = frame();
    int rawStalls = 0;
    Vector3 lastRaw = fish->position();
    for (int i = 0; i < 300; ++i) {
        const Seen seen = frame();
        // A frame is 5/6 of a tick: the drawn fish and school go on by that much, every frame.
        EXPECT_NEAR(along(last.model, seen.model, fish->forward()), kFrameStep, 0.05f * kFrameStep) << "frame " << i;
        EXPECT_NEAR(along(last.school, seen.school, school->forward()), kFrameStep, 0.05f * kFrameStep)
            << "frame " << i;
        EXPECT_GT(glm::distance(last.eye, seen.eye), 0.5f * kFrameStep) << "frame " << i;
        // The camera is drawn where it stands to the fish in the game: the fish holds still on screen.
        const Vector3 drawnAside = seen.model - seen.eye;
        const Vector3 gameAside = fish->position() - camera->position();
        EXPECT_NEAR(glm::distance(drawnAside, gameAside), 0.0f, 1e-3f) << "frame " << i;
        if (fish->position() == lastRaw) ++rawStalls;
        lastRaw = fish->position();
        last = seen;
    }
    EXPECT_GE(rawStalls, 40) << "the game's own positions stand still in one frame in six";
    // Drawing leaves the game alone: the model's own matrix is where the tick put it.
    EXPECT_LT(glm::distance(Vector3(fish->child(0).localToWorld()[3]), fish->position()), 1e-5f);
}

TEST_F(DrawInterpolationTest, AWorldShiftIsNotDrawnAsASwimAcrossIt) {
    struct Case {
        const char* name;
        bool inTick;
    };
    for (const Case& c : {Case{"shifted in a frame tick", false}, Case{"shifted in a physics tick", true}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        fish->getComponent<Swim>()->turn = 0.0f;
        school->getComponent<Swim>()->turn = 0.0f;
        const Vector3 shift(-400, 0, 0);
        At& at = scene().createObject("shifter").addComponent<At>();
        at.frame = 33;
        at.inTick = c.inTick;
        at.act = [&] {
            for (GameObject* moved : {fish, school}) moved->setPosition(moved->position() + shift);
        };
        Vector3 offset(0);  // the shift so far, taken away to compare across it
        for (int i = 0; i < 6; ++i) frame();
        Seen last = frame();
        int stillFrames = 0;
        for (int i = 8; i < 70; ++i) {
            Seen seen = frame();
            if (at.ranAt > 0) offset = shift;
            for (auto [from, to, object] : {std::tuple{last.model, seen.model - offset, fish},
                                            std::tuple{last.school, seen.school - offset, school}}) {
                const float step = along(from, to, object->forward());
                EXPECT_GE(step, 0.0f) << "frame " << i << ": drawn backwards";
                EXPECT_LT(glm::distance(from, to), 2.0f * kStep) << "frame " << i << ": a streak";
                if (!c.inTick) {
                    EXPECT_NEAR(step, kFrameStep, 0.05f * kFrameStep) << "frame " << i << ": a hitch";
                }
                if (step < 1e-4f) ++stillFrames;
            }
            seen.model -= offset;
            seen.school -= offset;
            last = seen;
        }
        // Shifted by a frame tick, the blend goes on through it; a tick that jumps is drawn as it is
        // (a frame may then hold still, never more than once for each).
        EXPECT_LE(stillFrames, c.inTick ? 2 : 0);
    }
}

TEST_F(DrawInterpolationTest, WhatComesIntoViewIsDrawnWhereItIsNotWhereItWas) {
    struct Case {
        const char* name;
        std::function<GameObject&(platform::Scene&)> bring;  // run in a tick
    };
    const Case cases[] = {
        {"made in a tick and moved in it",
         [](platform::Scene& scene) -> GameObject& {
             GameObject& made = scene.createObject("made");
             made.addComponent<platform::Renderer>(square("made"), nullptr);
             made.setPosition({1, 0, 1});
             return made;
         }},
        {"switched on after moving out of sight",
         [](platform::Scene& scene) -> GameObject& {
             GameObject& pooled = *scene.findObject("pooled");
             pooled.setPosition({1, 0, 1});
             pooled.setActive(true);
             return pooled;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        GameObject& pooled = scene().createObject("pooled");
        pooled.addComponent<platform::Renderer>(square("made"), nullptr);
        pooled.setActive(false);
        GameObject* brought = nullptr;
        At& at = scene().createObject("bringer").addComponent<At>();
        at.frame = 10;
        at.act = [&] { brought = &c.bring(scene()); };
        while (!brought) frame();
        int found = 0;
        for (const platform::MeshDraw& draw : drawn.meshes)
            if (draw.mesh->name == "made") {
                ++found;
                EXPECT_EQ(Vector3(draw.model[3]), Vector3(1, 0, 1));
            }
        EXPECT_EQ(found, 1);
    }
}

}  // namespace
}  // namespace pearlsea_test
