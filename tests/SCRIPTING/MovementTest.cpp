/*
 * Runs a fish with a Movement component inside the front-end scene and checks steering, the speed
 * model, the blink after a hit and contact with enemies. The fixture builds the fish on top of the
 * level fixture, where one frame is one physics tick, so tick counts can be checked exactly. Tests
 * pass state in through Movement's statics and simulated keys or touches, advance frames, then
 * read the statics, the fish's transform and the HUD. The flags have to be set after the fish
 * exists, because creating a Movement resets them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "SCRIPTING/LevelFixture.h"

namespace pearlsea_test {
namespace {

using platform::Key;

class MovementTest : public LevelTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it creates the engine that the batch and scene()
        // use.
        LevelTest::SetUp();
        Engine::CreationBatch batch(*engine);
        fish = &scene().createObject("Player");
        fish->setTag("Player");
        model = &scene().createObject("model", fish);
        fish->addComponent<platform::SphereCollider>(0.8f, true);
        movement = &fish->addComponent<Movement>();
    }
    void hold(Key key) { engine->input().setKey(key, true); }
    // Each finger takes the current touch count as its index, so the order of calls decides which
    // finger is first.
    void touch(float x) { engine->input().touchDown(engine->input().touchCount(), x, 300); }
    // Heading change of one tick, in degrees (-180..180).
    float turnOfOneTick() {
        const float before = fish->eulerAngles().y;
        frames(1);
        // Adding 540 keeps the argument of fmod positive, so a turn across north comes out small
        // and signed: from 0 to 358 gives 898, then 178, then -2.
        float turn = std::fmod(fish->eulerAngles().y - before + 540.0f, 360.0f) - 180.0f;
        return turn;
    }
    // The enemy overlaps the fish from the next tick on. Another tag gives the same solid body
    // without it being an enemy.
    GameObject& enemyAtTheFish(const std::string& tag = "Enemy") {
        Engine::CreationBatch batch(*engine);
        GameObject& enemy = scene().createObject("school");
        enemy.setTag(tag);
        enemy.setPosition(fish->position());
        enemy.addComponent<platform::SphereCollider>(1.0f, false);
        return enemy;
    }

    // These point into the scene of the engine that TearDown destroys, so they are valid only
    // while a test runs.
    GameObject* fish = nullptr;
    GameObject* model = nullptr;
    Movement* movement = nullptr;
};

TEST_F(MovementTest, CreationResetsTheFlagsButKeepsSpeedAndPosition) {
    Movement::SPEED = 0.13f;
    Movement::POSITION = {4, 5, 6};
    Movement::isVisible = false;
    Movement::isMasked = true;
    Movement::isQuickMove = true;
    // The new object has no Player tag, yet its Player is the fixture's fish. No frame runs before
    // the checks, so the flags must be reset during creation itself.
    Movement& next = scene().createObject("next level").addComponent<Movement>();
    EXPECT_EQ(next.Player.get(), fish);
    EXPECT_TRUE(Movement::isVisible);
    EXPECT_FALSE(Movement::isMasked);
    EXPECT_FALSE(Movement::isQuickMove);
    EXPECT_FLOAT_EQ(Movement::SPEED, 0.13f) << "a level starts at the speed the last one ended with";
    EXPECT_EQ(Movement::POSITION, Vector3(4, 5, 6));
}

struct SteerCase {
    const char* name;
    std::vector<Key> keys;
    std::vector<float> touches;  // x of each finger, first finger first
    // Degrees in one tick, negative to the left.
    float turn;
    bool brakes;
};

class MovementSteerTest : public MovementTest, public ::testing::WithParamInterface<SteerCase> {};

// Key and touch turns add up, so A with the left third gives -2 - 2 = -4, but D is ignored while A
// is held: together they give -2, not 0. A touch exactly on a border belongs to no third.
TEST_P(MovementSteerTest, KeysAndScreenThirdsTurnAndBrake) {
    const SteerCase& c = GetParam();
    Movement::SPEED = 0.2f;  // cruising: a brake shows as a drop
    for (Key key : c.keys) hold(key);
    for (float x : c.touches) touch(x);
    EXPECT_NEAR(turnOfOneTick(), c.turn, 1e-3f);
    EXPECT_EQ(Movement::SPEED < 0.2f, c.brakes) << Movement::SPEED;
}

// A 1280-pixel screen: the thirds are at 426 and 853.
INSTANTIATE_TEST_SUITE_P(Cases, MovementSteerTest,
                         ::testing::Values(SteerCase{"NothingCruises", {}, {}, 0, false},
                                           SteerCase{"KeyATurnsLeft", {Key::A}, {}, -2, false},
                                           SteerCase{"KeyDTurnsRight", {Key::D}, {}, 2, false},
                                           SteerCase{"KeysAAndDTurnLeftOnly", {Key::A, Key::D}, {}, -2, false},
                                           SteerCase{"KeySBrakes", {Key::S}, {}, 0, true},
                                           SteerCase{"LeftThirdTurnsLeft", {}, {100}, -2, false},
                                           SteerCase{"RightThirdTurnsRight", {}, {1200}, 2, false},
                                           SteerCase{"MiddleThirdBrakes", {}, {640}, 0, true},
                                           SteerCase{"OnTheLeftBorderDoesNothing", {}, {426}, 0, false},
                                           SteerCase{"OnTheRightBorderDoesNothing", {}, {853}, 0, false},
                                           SteerCase{"KeyAAndLeftThirdAddUp", {Key::A}, {100}, -4, false},
                                           SteerCase{"KeyAAndRightThirdCancel", {Key::A}, {1200}, 0, false},
                                           SteerCase{"OnlyTheFirstFingerCounts", {}, {640, 100}, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SpeedCase {
    const char* name;
    float start;
    bool boost, brake;
    int ticks;
    // Both bounds are inclusive; equal bounds demand that exact speed.
    float low, high;  // where the speed is after the ticks
};

class MovementSpeedTest : public MovementTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(MovementSpeedTest, SpeedModel) {
    const SpeedCase& c = GetParam();
    Movement::SPEED = c.start;
    Movement::isQuickMove = c.boost;
    if (c.brake) hold(Key::S);
    frames(c.ticks);
    EXPECT_GE(Movement::SPEED, c.low);
    EXPECT_LE(Movement::SPEED, c.high);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MovementSpeedTest,
    ::testing::Values(SpeedCase{"AcceleratesByAStepPerTick", 0, false, false, 10, 0.0499f, 0.0501f},
                      SpeedCase{"AlmostCruisingAfter40Ticks", 0, false, false, 40, 0.1999f, 0.2f},
                      SpeedCase{"TheCapCatchesTheLastStep", 0, false, false, 41, 0.2f, 0.2f},
                      SpeedCase{"StaysAtTheCap", 0, false, false, 400, 0.2f, 0.2f},
                      SpeedCase{"BoostDoublesTheAccelerationBelowTheCap", 0, true, false, 10, 0.0999f, 0.1001f},
                      SpeedCase{"BoostSettlesNearPoint305", 0.2f, true, false, 400, 0.3f, 0.3051f},
                      SpeedCase{"FirstBrakeTickTakesPoint01", 0.2f, false, true, 1, 0.1899f, 0.1901f},
                      SpeedCase{"LaterBrakeTicksTakePoint005", 0.2f, false, true, 2, 0.1849f, 0.1851f},
                      SpeedCase{"BrakeStillForwardAfter38Ticks", 0.2f, false, true, 38, 0.0f, 0.02f},
                      SpeedCase{"BrakePassesZeroBy40Ticks", 0.2f, false, true, 40, -0.02f, 0.0f},
                      SpeedCase{"BrakeSettlesDriftingBack", 0.2f, false, true, 400, -0.0351f, -0.0299f},
                      SpeedCase{"BoostedBrakeAboveTheCap", 0.305f, true, true, 1, 0.2849f, 0.2851f},
                      SpeedCase{"BoostedBrakeSettlesNearMinusPoint03", 0.305f, true, true, 400, -0.0351f, -0.0299f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MovementTest, TheCapCatchesTheSpeedAtOnceWhenTheBoostEnds) {
    Movement::isQuickMove = true;
    frames(200);
    EXPECT_GT(Movement::SPEED, 0.3f);
    Movement::isQuickMove = false;
    frames(1);
    // A normal step is far too small to explain this drop from above 0.3, so the cap must cut the
    // speed within a single tick.
    EXPECT_FLOAT_EQ(Movement::SPEED, 0.2f);
}

TEST_F(MovementTest, SwimsAlongItsHeadingAndPublishesThePosition) {
    fish->setEulerAngles({0, 90, 0});  // facing +x
    Movement::SPEED = 0.2f;
    frames(10);
    // Speed is distance per tick, not per second: 10 ticks at 0.2 make 2.0.
    EXPECT_NEAR(fish->position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(fish->position().z, 0.0f, 1e-4f);
    // Exact equality holds only if the position is published after the move of the same tick.
    EXPECT_EQ(Movement::POSITION, fish->position());
}

TEST_F(MovementTest, DriftsBackwardsWithANegativeSpeed) {
    Movement::SPEED = -0.03f;
    hold(Key::S);
    frames(1);
    // An unturned fish faces +z, so backwards means a negative z.
    EXPECT_LT(fish->position().z, 0.0f);
}

TEST_F(MovementTest, PausedTickDoesNothingAtAll) {
    Global::isPaused = true;
    Movement::isVisible = false;
    // A value the fish is not at, so that publishing during the pause would show.
    Movement::POSITION = {9, 9, 9};
    hold(Key::A);
    frames(30);
    EXPECT_EQ(fish->position(), Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(fish->eulerAngles().y, 0.0f);
    EXPECT_FLOAT_EQ(Movement::SPEED, 0.0f);
    EXPECT_FLOAT_EQ(movement->invisibleTimer, 0.0f);
    EXPECT_EQ(Movement::POSITION, Vector3(9, 9, 9));
}

// The model's scale on each of the 111 ticks after a hit: hidden while the counter is strictly
// inside (0, 200), (400, 600), ...; shown inside (200, 400), ...; unchanged on the round values.
TEST_F(MovementTest, BlinksAfterAHitAndBecomesVisibleOnThe111thTick) {
    Movement::isVisible = false;
    for (int tick = 1; tick <= 111; ++tick) {
        // Read before the tick, because on round counter values the model keeps the scale it had.
        const bool wasShown = model->localScale().x == 1.0f;
        frames(1);
        // The counter gains 20 per tick. Tick 10 gives 200 and stays hidden, tick 11 gives 220 and
        // shows. Tick 110 gives 2200, which is not yet past the limit, so the cycle ends on tick
        // 111 with 2220.
        const int counter = tick * 20;
        const int inRound = counter % 400;
        bool shown;
        if (counter > 2200)
            shown = true;
        else if (inRound == 0 || inRound == 200)
            shown = wasShown;
        else
            shown = inRound > 200;
        ASSERT_EQ(model->localScale().x == 1.0f, shown) << "tick " << tick;
        ASSERT_EQ(Movement::isVisible, tick == 111) << "tick " << tick;
    }
    EXPECT_EQ(model->localScale(), Vector3(1, 1, 1));
    // The counter is back at zero, so the next hit starts a full cycle.
    EXPECT_FLOAT_EQ(movement->invisibleTimer, 0.0f);
}

// The model may be drawn larger than the body that collides: the blink comes back to that size.
TEST_F(MovementTest, BlinkReturnsTheModelToItsOwnScale) {
    model->setLocalScale(Vector3(1.5f));
    // SetUp created the component while the model still had scale 1, so awake runs again to pick
    // up the new size.
    movement->awake();
    Movement::isVisible = false;
    frames(15);  // counter 300: in a shown half
    EXPECT_EQ(model->localScale(), Vector3(1.5f));
    frames(111 - 15);
    EXPECT_TRUE(Movement::isVisible);
    EXPECT_EQ(model->localScale(), Vector3(1.5f));
}

TEST_F(MovementTest, MaskKeepsTheFishInvisibleAcrossBlinkCycles) {
    Movement::isVisible = false;
    Movement::isMasked = true;
    // Three whole cycles end exactly on a restart, which is why a full 111 ticks are needed once
    // the mask is off.
    frames(111 * 3);
    EXPECT_FALSE(Movement::isVisible) << "each passed cycle restarts while the mask is on";
    Movement::isMasked = false;
    frames(111);
    EXPECT_TRUE(Movement::isVisible) << "the running cycle completes, then the fish shows";
}

TEST_F(MovementTest, EnemyContactCostsOneHealthAndDestroysTheEnemy) {
    // Chapter 0, level 0 starts with 5 health, so one hit leaves 4 and switches off the last
    // heart, index 4.
    startLevel();
    Movement::SPEED = 0.2f;
    // A paused tick leaves the speed alone, so the drop to zero below can come only from the
    // contact.
    Global::isPaused = true;  // contacts count even while paused
    // The Ref turns false once the enemy is destroyed, where a plain reference would dangle.
    platform::Ref<GameObject> enemy = enemyAtTheFish().ref();
    frames(1);
    EXPECT_EQ(Global::HEALTH, 4);
    EXPECT_FALSE(Movement::isVisible);
    EXPECT_FLOAT_EQ(Movement::SPEED, 0.0f);
    EXPECT_EQ(plays("damage"), 1);
    EXPECT_FALSE(enemy);
    EXPECT_TRUE(hud().healths[3]->activeSelf());
    EXPECT_FALSE(hud().healths[4]->activeSelf());
}

TEST_F(MovementTest, ContactIsIgnoredWhileInvisibleOrWithOtherObjects) {
    startLevel();
    Movement::isVisible = false;
    platform::Ref<GameObject> enemy = enemyAtTheFish().ref();
    platform::Ref<GameObject> rock = enemyAtTheFish("decor").ref();
    frames(1);
    EXPECT_EQ(Global::HEALTH, 5);
    EXPECT_TRUE(enemy);
    // Both bodies have overlapped the fish since the previous frame, so becoming visible now
    // brings no new contact.
    Movement::isVisible = true;
    frames(1);
    EXPECT_EQ(Global::HEALTH, 5) << "only a new contact counts, not one that stays";
    EXPECT_TRUE(rock);
    EXPECT_EQ(plays("damage"), 0);
}

}  // namespace
}  // namespace pearlsea_test
