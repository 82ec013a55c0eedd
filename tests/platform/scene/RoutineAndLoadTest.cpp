/*
 * Runs coroutines on a component and loads scenes in the background, checking the frame in which
 * each step happens. Timed notes its progress in marks as its routines pass their waits, and the
 * tests drive it with frames of a chosen length. A routine belongs to its component and ends with
 * it, so a component that waits across a scene load has to sit on an object kept alive through
 * that load.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/scene/EngineFixture.h"

using ::testing::ElementsAre;

namespace pearlsea_test {
namespace {

using platform::NextFrame;
using platform::Routine;
using platform::WaitForSeconds;
using platform::WaitUntilDone;

struct Timed : platform::ComponentOf<Timed> {
    std::vector<std::string> marks;
    // Kept as a member so that the test can still ask the operation for its state after the
    // routine has finished.
    std::shared_ptr<platform::AsyncOperation> operation;

    Routine waits() {
        marks.push_back("begin " + now());
        co_await WaitForSeconds{0.5};
        marks.push_back("after 0.5s " + now());
        co_await NextFrame{};
        marks.push_back("next frame " + now());
    }
    Routine loads() {
        operation = platform::engine().scenes().loadSceneAsync("level");
        // Polls once per frame. The wait inside the loop is what lets the load go on; without it
        // the routine would never give control back to the engine.
        while (!operation->isDone()) {
            marks.push_back("progress " + std::to_string(static_cast<int>(operation->progress() * 100)));
            co_await NextFrame{};
        }
        marks.push_back("loaded");
    }
    Routine waitsForTheLoad() {
        co_await WaitUntilDone{platform::engine().scenes().loadSceneAsync("level")};
        marks.push_back("loaded at " + now());
    }
    Routine throws() {
        // The wait moves the failing lookup into a later frame, so the error arises while the
        // engine resumes the routine and not inside startRoutine.
        co_await NextFrame{};
        GameObject::find("absent")->setActive(false);
        marks.push_back("unreachable");
    }
    // Counts frames, not seconds, so marks can be compared exactly.
    std::string now() const { return std::to_string(platform::engine().clock().frameCount()); }
};

TEST_F(EngineTest, RoutinesResumeAtTheRightGameTime) {
    auto& timed = scene().createObject("t").addComponent<Timed>();
    timed.startRoutine(timed.waits());
    EXPECT_THAT(timed.marks, ElementsAre("begin 0")) << "runs at once up to its first wait";
    // After 29 frames the game time is about 0.483 s, still short of the 0.5 s wait. Frame 30
    // completes it, and the one-frame wait that follows ends in frame 31.
    frames(29, 1.0f / 60.0f);
    EXPECT_EQ(timed.marks.size(), 1u);
    frames(1, 1.0f / 60.0f);  // game time 0.5
    frames(1, 1.0f / 60.0f);
    EXPECT_THAT(timed.marks, ElementsAre("begin 0", "after 0.5s 30", "next frame 31"));
}

TEST_F(EngineTest, ARoutineEndsWithItsComponent) {
    auto& object = scene().createObject("t");
    auto& timed = object.addComponent<Timed>();
    timed.startRoutine(timed.waits());
    // Destroys the owner while the routine is suspended in its first wait.
    platform::destroy(object);
    frames(60);  // nothing resumes into a destroyed component (ASan would tell)
    SUCCEED();
}

TEST_F(EngineTest, AnErrorInARoutineIsReportedAndEndsIt) {
    auto& timed = scene().createObject("t").addComponent<Timed>();
    timed.startRoutine(timed.throws());
    frames(3);
    EXPECT_TRUE(engine->console().contains("SCENE: Timed.routine on 't' stopped: no active object named 'absent'"));
    EXPECT_TRUE(timed.marks.empty());
}

TEST_F(EngineTest, AsynchronousLoadReportsProgressThenActivatesBetweenFrames) {
    std::vector<int> loadedIndices;
    engine->scenes().addScene("level", [](platform::Scene& s) { s.createObject("Player"); });
    engine->scenes().sceneLoaded.add([&](platform::Scene& s, platform::LoadSceneMode) {
        loadedIndices.push_back(s.buildIndex());
        EXPECT_TRUE(GameObject::find("Player")) << "the new scene is there when the notification runs";
    });
    GameObject& holder = scene().createObject("holder");
    // Without this the load would destroy the holder and end the routine before it could write
    // "loaded".
    platform::dontDestroyOnLoad(holder);
    auto& timed = holder.addComponent<Timed>();
    timed.startRoutine(timed.loads());
    frames(120, 0.1f);
    ASSERT_TRUE(timed.operation->isDone());
    EXPECT_FLOAT_EQ(timed.operation->progress(), 1.0f);
    // Exactly one entry, so the notification ran once for the load.
    EXPECT_THAT(loadedIndices, ElementsAre(1));
    ASSERT_GE(timed.marks.size(), 4u);
    EXPECT_EQ(timed.marks.front(), "progress 0");
    EXPECT_EQ(timed.marks.back(), "loaded");
    EXPECT_EQ(timed.marks[timed.marks.size() - 2], "progress 90") << "progress holds at 0.9 until activation";
    EXPECT_EQ(engine->scenes().activeScene()->name(), "level");
}

TEST_F(EngineTest, ARoutineWaitingOnALoadResumesInTheFrameAfterActivation) {
    engine->scenes().addScene("level", [](platform::Scene&) {});
    GameObject& holder = scene().createObject("holder");
    platform::dontDestroyOnLoad(holder);
    auto& timed = holder.addComponent<Timed>();
    timed.startRoutine(timed.waitsForTheLoad());  // a temporary awaitable holding the only owner
    int activatedAt = -1;
    engine->scenes().sceneLoaded.add([&](platform::Scene&, platform::LoadSceneMode) {
        activatedAt = static_cast<int>(engine->clock().frameCount());
    });
    frames(60, 0.1f);
    ASSERT_GT(activatedAt, 0);
    // The notification comes between frames, so a load activated at frame count 12 is seen by the
    // routine at 13.
    EXPECT_THAT(timed.marks, ElementsAre("loaded at " + std::to_string(activatedAt + 1)));
}

TEST_F(EngineTest, UnknownSceneIsAMessageNotACrash) {
    // Each way of asking reports failure in its return value: false by name, null for the
    // asynchronous load, and false for an index with no scene.
    EXPECT_FALSE(engine->scenes().loadScene("nowhere"));
    EXPECT_EQ(engine->scenes().loadSceneAsync("nowhere"), nullptr);
    EXPECT_FALSE(engine->scenes().loadScene(7));
    EXPECT_TRUE(engine->console().contains("SCENE: no scene named 'nowhere' in the build"));
}

}  // namespace
}  // namespace pearlsea_test
