/*
 * Drives the power-up pickups by moving the fish's published position and running frames, then
 * reads the effects from shared static state such as health, remaining seconds and the movement
 * flags. The fixture builds a scene with the power-ups and the sound object and parks the fish far
 * away, so a pickup happens when a test asks for it. A pickup shows as a disabled renderer, while
 * the object itself stays. Mask and star also start counters that later end their flags, which the
 * timer tests follow tick by tick. The last tests remove an object and check which effects still
 * happen before the tick stops.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Bonus.h"
#include "SCRIPTING/CueLog.h"
#include "SCRIPTING/LevelFixture.h"

namespace pearlsea_test {
namespace {

// The power-ups stand far apart along x; each test brings the fish to one of them.
class BonusTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        startLevel();
        Engine::CreationBatch batch(*engine);
        float x = 0;
        for (const char* name : {"heart", "clock", "mask", "star"}) {
            x += 100;
            GameObject& powerUp = scene().createObject(name);
            // At x = 100, 200, 300 and 400 the power-ups are far beyond the two-unit reach of one
            // another, so the fish takes one at a time.
            powerUp.setPosition({x, 3, 50});
            powerUp.addComponent<platform::Renderer>();
        }
        scene().createObject("star2", &object("star")).addComponent<platform::Renderer>();
        scene().createObject("bonussnd").addComponent<platform::AudioSource>();
        bonus = &scene().createObject("Bonus").addComponent<Bonus>();
        // POSITION is static, so it is set here and doesn't depend on what ran before.
        Movement::POSITION = {-500, 0, -500};
    }
    // A taken power-up is hidden through its renderer and stays in the scene, so its position can
    // still be read.
    bool available(const std::string& name) { return object(name).getComponent<platform::Renderer>()->enabled(); }
    void fishAt(const std::string& name, Vector3 offset = {0, 0, 0}) {
        Movement::POSITION = object(name).position() + offset;
    }
    void fishAway() { Movement::POSITION = {-500, 0, -500}; }

    Bonus* bonus = nullptr;
};

TEST_F(BonusTest, FindsThePowerUpsByName) {
    EXPECT_EQ(bonus->Heart.get(), &object("heart"));
    EXPECT_EQ(bonus->Star2.get(), &object("star2"));
    EXPECT_EQ(bonus->BonusSound.get(), &object("bonussnd"));
    EXPECT_EQ(bonus->maskedTimer, 0);
    EXPECT_EQ(bonus->speedTimer, 0);
}

TEST_F(BonusTest, TakenWithinTwoUnitsInXAndZHeightAside) {
    // The limit is exclusive and checked per axis: 1.99 is taken, 2.0 isn't. An offset of 1.99 on
    // both axes is about 2.81 away and still counts, so the reach is a square and not a circle.
    const std::pair<Vector3, bool> cases[] = {
        {{0, 0, 0}, true},     {{1.99f, 0, 1.99f}, true}, {{-1.99f, 0, -1.99f}, true}, {{2.0f, 0, 0}, false},
        {{0, 0, 2.0f}, false}, {{-2.0f, 0, 0}, false},    {{0, 40, 0}, true},          {{1.99f, 0, 2.5f}, false},
    };
    for (const auto& [offset, taken] : cases) {
        // An earlier case may have taken the heart; showing it again makes it available for this
        // one.
        object("heart").getComponent<platform::Renderer>()->setEnabled(true);
        fishAt("heart", offset);
        frames(1);
        EXPECT_EQ(!available("heart"), taken) << offset.x << "," << offset.y << "," << offset.z;
        fishAway();
    }
}

TEST_F(BonusTest, HeartHealsToFiveFromAboveOrBelow) {
    // Health is set to 5, not added to: 7 falls and 2 rises to the same value.
    for (int before : {7, 2}) {
        object("heart").getComponent<platform::Renderer>()->setEnabled(true);
        Global::HEALTH = before;
        fishAt("heart");
        frames(1);
        EXPECT_EQ(Global::HEALTH, 5) << before;
    }
}

TEST_F(BonusTest, ClockGivesTheFullTimeBack) {
    Interface::SECONDS = 3;
    fishAt("clock");
    frames(1);
    EXPECT_EQ(Interface::SECONDS, 300);
}

TEST_F(BonusTest, MaskHidesTheFish) {
    fishAt("mask");
    frames(1);
    EXPECT_FALSE(Movement::isVisible);
    EXPECT_TRUE(Movement::isMasked);
    // This tick leaves 40 on the counter, and later running ticks add 20 each.
    EXPECT_EQ(bonus->maskedTimer, 40) << "the timer runs in the pickup's own tick";
}

// Each pickup is cued with what it is and where it stood, with what it gave back; the mask and the
// star are cued again when they end.
TEST_F(BonusTest, EachPickupAndEachEndIsCued) {
    using Kind = GameCue::Kind;
    using PowerUp = GameCue::PowerUp;
    struct Case {
        const char* name;
        PowerUp kind;
        Kind answer;  // what else is cued in the same tick (Countdown: nothing)
        bool ends;
    };
    const Case cases[] = {{"heart", PowerUp::Heart, Kind::Heal, false},
                          {"clock", PowerUp::Clock, Kind::TimeBack, false},
                          {"mask", PowerUp::Mask, Kind::Countdown, true},
                          {"star", PowerUp::Star, Kind::Countdown, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With health at 2, healing to 5 must be cued as a change of 3.
        Global::HEALTH = 2;
        Interface::SECONDS = 100;
        // A new log per case, so the cues of the power-up before aren't counted.
        CueLog cues;
        fishAt(c.name);
        frames(1);
        fishAway();
        const auto taken = cues.of(Kind::PowerUpTaken);
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].powerUp, c.kind);
        EXPECT_EQ(taken[0].at, object(c.name).position());
        if (c.answer == Kind::Heal) {
            EXPECT_EQ(cues.of(Kind::Heal).at(0).change, 3);
        }
        if (c.answer == Kind::TimeBack) {
            // The cue carries the seconds gained, not the new total: 300 - 100 = 200, give or take
            // one.
            EXPECT_NEAR(cues.of(Kind::TimeBack).at(0).change, Global::TIME_FOR_LEVEL - 100, 1);
        }
        // Enough to pass the 499 ticks a timer runs. During the star's case the mask's timer is
        // already spent and must not cue its end again.
        frames(520);
        const auto ended = cues.of(Kind::PowerUpEnded);
        ASSERT_EQ(ended.size(), c.ends ? 1u : 0u);
        if (c.ends) {
            EXPECT_EQ(ended[0].powerUp, c.kind);
        }
    }
}

TEST_F(BonusTest, StarBoostsAndHidesItsSecondPart) {
    fishAt("star");
    frames(1);
    EXPECT_TRUE(Movement::isQuickMove);
    EXPECT_FALSE(available("star"));
    EXPECT_FALSE(available("star2"));
    EXPECT_EQ(bonus->speedTimer, 40);
}

TEST_F(BonusTest, OnlyTheStarItselfDecides) {
    fishAt("star");
    // Pulls the second part 50 units off the star. The fish then stands at that part alone, which
    // must neither take the star nor give the boost.
    object("star2").setPosition(object("star").position() + Vector3(50, 0, 0));
    fishAt("star2");
    frames(1);
    EXPECT_TRUE(available("star"));
    EXPECT_FALSE(Movement::isQuickMove);
}

TEST_F(BonusTest, EachPowerUpIsTakenOnceWithASound) {
    fishAt("heart");
    frames(3);
    // Health is lowered with the fish still on the heart: if a taken heart still worked, it would
    // go back to 5.
    Global::HEALTH = 2;
    frames(1);
    EXPECT_EQ(Global::HEALTH, 2);
    EXPECT_EQ(plays("bonussnd"), 1);
}

TEST_F(BonusTest, WithSfxOffPickupsAreSilent) {
    // The preference silences the sound alone; the clock still restores the time.
    prefs.setInt("SFX", 0);
    fishAt("clock");
    Interface::SECONDS = 3;
    frames(1);
    EXPECT_EQ(Interface::SECONDS, 300);
    EXPECT_EQ(plays("bonussnd"), 0);
}

TEST_F(BonusTest, PickupsDoNotDependOnTheFishBeingVisible) {
    Movement::isVisible = false;
    fishAt("heart");
    frames(1);
    EXPECT_FALSE(available("heart"));
}

struct TimerCase {
    const char* name;
    const char* powerUp;
    // Points at the static flag in Movement, so the test can read it and also set it by hand.
    bool* flag;
    int Bonus::*counter;
};

class BonusTimerTest : public BonusTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(BonusTimerTest, FlagEndsOnThe499thRunningFrameTickAndStaysOff) {
    const TimerCase& c = GetParam();
    fishAt(c.powerUp);
    frames(1);  // the pickup's tick is the first
    fishAway();
    // One pickup tick plus 497 make 498, and the counter stands at 40 + 497 * 20 = 9980. The next
    // tick brings it to 10000, where the flag ends.
    frames(497);
    EXPECT_TRUE(*c.flag) << "still on after 498 ticks";
    EXPECT_EQ(bonus->*c.counter, 9980);
    frames(1);
    EXPECT_FALSE(*c.flag) << "off on the 499th";
    EXPECT_EQ(bonus->*c.counter, 10000);
    *c.flag = true;
    // The counter stays at 10000 and the tick clears the flag again, so a flag raised from outside
    // without a new pickup doesn't last.
    frames(1);
    EXPECT_FALSE(*c.flag) << "a spent timer keeps the flag off";
    EXPECT_EQ(bonus->*c.counter, 10000);
}

INSTANTIATE_TEST_SUITE_P(Cases, BonusTimerTest,
                         ::testing::Values(TimerCase{"Mask", "mask", &Movement::isMasked, &Bonus::maskedTimer},
                                           TimerCase{"Star", "star", &Movement::isQuickMove, &Bonus::speedTimer}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BonusTest, PauseStopsPickupsAndTimers) {
    fishAt("mask");
    frames(1);
    Global::isPaused = true;
    fishAt("heart");
    // Longer than a whole timer run, so a counter that ignored the pause would have ended the mask
    // by now.
    frames(600);
    EXPECT_TRUE(available("heart"));
    EXPECT_EQ(bonus->maskedTimer, 40);
    EXPECT_TRUE(Movement::isMasked);
}

TEST_F(BonusTest, AMissingPowerUpIsReportedAndStopsTheTick) {
    // Silences the fixture's own Bonus, which found the clock earlier; the report must come from
    // the second one.
    bonus->setEnabled(false);
    // An inactive object isn't found by name, which stands in for a scene that lacks it.
    object("clock").setActive(false);  // a level scene without a clock
    scene().createObject("Bonus2").addComponent<Bonus>();
    fishAt("heart");
    Global::HEALTH = 2;
    frames(1);
    EXPECT_EQ(Global::HEALTH, 5) << "the heart before the missing clock is still taken";
    EXPECT_THAT(stoppedLines("Bonus.update"),
                ::testing::ElementsAre("SCENE: Bonus.update on 'Bonus2' stopped: no active object named 'clock'"));
}

TEST_F(BonusTest, ABonusSoundDestroyedAfterItWasFoundIsNamedInTheLine) {
    platform::destroy(object("bonussnd"));
    // The fish is still away during this frame, so the lost sound object causes no stop until a
    // pickup needs it.
    frames(1);
    fishAt("heart");
    Global::HEALTH = 2;
    frames(1);
    EXPECT_EQ(Global::HEALTH, 5) << "the heart is taken before the sound";
    EXPECT_THAT(
        stoppedLines("Bonus.update"),
        ::testing::ElementsAre("SCENE: Bonus.update on 'Bonus' stopped: the object named 'bonussnd' was destroyed"));
}

}  // namespace
}  // namespace pearlsea_test
