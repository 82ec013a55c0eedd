/*
 * Drives the HUD frame by frame and checks its countdown, counters, health icons, pause buttons
 * and the end of a level. startLevel fills the static fields of Global and Interface::SECONDS, and
 * tests then change those fields and run frames to see what the tick makes of them; changes made
 * before startLevel are mostly overwritten by it. A running tick takes off at most one second,
 * rewrites the timer text and ends the level when target, health or time is reached, by setting
 * isPaused and logging a result line. That same flag stops later ticks, so a level ends once. The
 * last test covers which HUD Interface::Instance refers to.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SCRIPTING/LevelFixture.h"

using ::testing::ElementsAre;

namespace pearlsea_test {
namespace {

class InterfaceTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        frames(61);  // the menus took a while: game time is just past its first whole second
    }
    std::string timerText() { return hud().Timer->text; }
    // Reads each icon's own flag, in the order of the healths list, so position 0 is the first
    // heart to be lit.
    std::vector<bool> iconsShown() {
        std::vector<bool> shown;
        for (const auto& icon : hud().healths) shown.push_back(icon->activeSelf());
        return shown;
    }
    // One running tick that does not count a second off.
    void tickWithoutCount() {
        // lasttime is the whole second in which a count was last made. Setting it to the whole
        // second the coming frame will fall in makes the tick take that second as counted. The
        // frame's length is added first because the frame may cross a boundary: from 1.99 it could
        // land just past 2, and a lasttime of 1 would then let it count.
        hud().lasttime = static_cast<int>(engine->clock().time() + kFrame);
        frames(1);
    }
};

TEST_F(InterfaceTest, LevelStartLoadsTheLevelAndShowsItsCounters) {
    // The three fields are left as a finished level might leave them, so the checks below prove
    // that starting a level resets them.
    Global::isWin = true;
    Global::PERLS = 12;
    Global::isPaused = true;
    startLevel(13);  // chapter 0, level 13: health 3, 400 seconds, 70 pearls
    EXPECT_FALSE(Global::isWin);
    EXPECT_EQ(Global::PERLS, 0);
    EXPECT_FALSE(Global::isPaused);
    EXPECT_EQ(Global::HEALTH, 3);
    EXPECT_EQ(Global::TARGET, 70);
    EXPECT_EQ(Interface::SECONDS, 400);
    EXPECT_EQ(hud().Perls->text, "0/70");
    EXPECT_FLOAT_EQ(hud().slider->value, 0.0f);
    EXPECT_THAT(iconsShown(), ElementsAre(true, true, true, false, false));
}

TEST_F(InterfaceTest, FirstRunningTickCountsASecondOffAtOnce) {
    startLevel();
    frames(1);
    // The tick compares whole seconds instead of waiting for a full one to pass, so the very first
    // frame already takes 300 down to 299.
    EXPECT_EQ(Interface::SECONDS, 299);
    EXPECT_EQ(timerText(), "04:59");
    frames(30);
    EXPECT_EQ(Interface::SECONDS, 299) << "still inside the same whole second";
    frames(30);
    // About sixty frames make a second. The first 30 stay inside the current one and the next 30
    // cross into the following one, which costs one more.
    EXPECT_EQ(Interface::SECONDS, 298);
}

// Inside one whole second the countdown's text still follows the seconds left, and a text put
// there by anything else is shown over by the next tick.
TEST_F(InterfaceTest, TimerTextFollowsTheSecondsLeftEveryTick) {
    startLevel();
    frames(1);
    ASSERT_EQ(timerText(), "04:59");
    Interface::SECONDS = 17;  // as a power-up or a test sets it, between two counts
    frames(1);
    EXPECT_EQ(timerText(), "00:17");
    hud().Timer->text = "gone";
    frames(1);
    EXPECT_EQ(timerText(), "00:17");
}

TEST_F(InterfaceTest, AfterAPauseOfAnyLengthOnlyOneSecondIsCounted) {
    startLevel();
    frames(1);
    Global::isPaused = true;
    // Some ten seconds of frames pass here. The tick after the pause sees only that the whole
    // second has changed, not by how much, so the countdown goes to 298 and not to about 289.
    frames(600);
    EXPECT_EQ(Interface::SECONDS, 299) << "the countdown stands still while paused";
    Global::isPaused = false;
    frames(1);
    EXPECT_EQ(Interface::SECONDS, 298);
}

TEST_F(InterfaceTest, FrameTickRunsOnlyWhileTheHudPanelIsShown) {
    startLevel();
    hudPanel().setActive(false);
    frames(120);
    // A component on an inactive object gets no tick, so nothing is counted for these 120 frames,
    // and showing the panel again costs one second as after a pause.
    EXPECT_EQ(Interface::SECONDS, 300);
    hudPanel().setActive(true);
    frames(1);
    EXPECT_EQ(Interface::SECONDS, 299);
}

// Needs no fixture, because the text depends on the argument alone: 100 seconds are 1 minute and
// 40 seconds, hence "01:40".
TEST(InterfaceTimerText, ShowsMinutesAndSecondsTwoDigitsEach) {
    const std::pair<int, const char*> cases[] = {
        {300, "05:00"}, {100, "01:40"}, {60, "01:00"}, {59, "00:59"}, {40, "00:40"}, {7, "00:07"}, {0, "00:00"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(Interface::TimerText(seconds), text) << seconds;
}

// One situation just before a tick and what that tick should do with it. The name becomes part of
// the test's name, so it may hold only letters, digits and underscores.
struct EndCase {
    const char* name;
    int perls, target, health, secondsBefore;
    bool counts;  // the tick counts a second off
    bool ends;
};

class InterfaceEndTest : public InterfaceTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(InterfaceEndTest, EndsWhenTargetHealthOrTimeIsReached) {
    const EndCase& c = GetParam();
    startLevel();
    // Set after startLevel, which would replace all four values with those of the level.
    Global::PERLS = c.perls;
    Global::TARGET = c.target;
    Global::HEALTH = c.health;
    Interface::SECONDS = c.secondsBefore;
    if (c.counts)
        frames(1);
    else
        tickWithoutCount();
    // The result line carries the seconds after the tick. For LastSecondCountedOff 1 becomes 0 and
    // the line is "Show result 0 5 30".
    const int seconds = c.secondsBefore - (c.counts ? 1 : 0);
    EXPECT_EQ(Interface::SECONDS, seconds);
    const std::string line =
        "Show result " + std::to_string(seconds) + " " + std::to_string(c.health) + " " + std::to_string(c.target);
    EXPECT_EQ(engine->console().contains(line), c.ends) << line;
    EXPECT_EQ(Global::isPaused, c.ends);
    if (c.ends) {
        // The console keeps its lines, so if the end check still ran in these frames the same line
        // would be found more than once.
        frames(5);
        EXPECT_EQ(engine->console().count(line), 1u) << "an ended level stays ended";
    }
}

// A count of 31 against 30 shows that the target is reached at or above its value, as two pearls
// can be taken between ticks. The last two cases differ only in whether the second is counted: 1
// left does not end the level, 0 does.
INSTANTIATE_TEST_SUITE_P(Cases, InterfaceEndTest,
                         ::testing::Values(EndCase{"NothingReached", 29, 30, 5, 100, false, false},
                                           EndCase{"TargetReached", 30, 30, 5, 100, false, true},
                                           EndCase{"TwoPearlsSteppedOverTheTarget", 31, 30, 5, 100, false, true},
                                           EndCase{"HealthGone", 3, 30, 0, 100, false, true},
                                           EndCase{"LastSecondCountedOff", 3, 30, 5, 1, true, true},
                                           EndCase{"OneSecondLeft", 3, 30, 5, 1, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InterfaceTest, TimeRunningOutShowsZeroOnTheEndingTick) {
    startLevel();
    Interface::SECONDS = 1;
    frames(1);
    EXPECT_EQ(timerText(), "00:00");
    EXPECT_TRUE(Global::isPaused);
}

TEST_F(InterfaceTest, PausedTickChangesNothing) {
    startLevel();
    Global::isPaused = true;
    // No health left would end a running level, so the missing result line shows that a paused
    // tick skips the end check as well as the countdown.
    Global::HEALTH = 0;
    hud().Timer->text = "unchanged";
    frames(120);
    EXPECT_EQ(Interface::SECONDS, 300);
    EXPECT_EQ(timerText(), "unchanged");
    EXPECT_FALSE(engine->console().contains("Show result 300 0 30"));
}

TEST_F(InterfaceTest, HealthIconsFollowHealth) {
    startLevel();
    const std::pair<int, std::vector<bool>> cases[] = {
        {3, {true, true, true, false, false}},
        {0, {false, false, false, false, false}},
        {-1, {false, false, false, false, false}},
        {8, {true, true, true, true, true}},
    };
    // Health may lie outside the range of the five icons: -1 lights none and 8 lights all, without
    // reaching past the list.
    for (const auto& [health, shown] : cases) {
        Global::HEALTH = health;
        hud().ShowHealth();
        EXPECT_EQ(iconsShown(), shown) << "health " << health;
    }
}

TEST_F(InterfaceTest, AnIconListedTwiceFollowsItsFirstPlace) {
    auto icons = hud().healths;
    // Place 0 lights the first icon for a health of 1. Place 2 holds the same icon and would turn
    // it off again if the later place had its way.
    hud().healths = {icons[0], icons[1], icons[0]};
    Global::HEALTH = 1;
    hud().ShowHealth();
    EXPECT_TRUE(icons[0]->activeSelf());
    EXPECT_FALSE(icons[1]->activeSelf());
}

TEST_F(InterfaceTest, DamagePlaysItsSoundWhateverTheSfxSettingAndRefreshesIcons) {
    startLevel();
    prefs.setInt("SFX", 0);
    // DAMAGE does not lower the health itself; whoever deals the damage does so first, which is
    // why 2 here means two icons afterwards.
    Global::HEALTH = 2;
    hud().DAMAGE();
    EXPECT_EQ(plays("damage"), 1);
    EXPECT_THAT(iconsShown(), ElementsAre(true, true, false, false, false));
}

TEST_F(InterfaceTest, DamageAtZeroHealthLeavesTheIconsAndTheNextTickEndsTheLevel) {
    startLevel();
    Global::HEALTH = 1;
    hud().ShowHealth();
    // Health drops to 0 while one icon is still lit. DAMAGE plays the sound but does not redraw at
    // zero, so that icon stays on until something else changes it.
    Global::HEALTH = 0;
    hud().DAMAGE();
    EXPECT_EQ(plays("damage"), 1);
    EXPECT_THAT(iconsShown(), ElementsAre(true, false, false, false, false));
    frames(1);
    EXPECT_TRUE(Global::isPaused);
}

TEST_F(InterfaceTest, DamageSoundIsFoundWhileTheHudPanelIsHidden) {
    startLevel();
    hudPanel().setActive(false);  // the result screen is up; an enemy still reaches the fish
    Global::HEALTH = 2;
    hud().DAMAGE();
    EXPECT_EQ(plays("damage"), 1);
}

TEST_F(InterfaceTest, HealingSetsHealthToFiveFromAboveOrBelow) {
    startLevel();
    // Healing sets the value and does not add to it, so 8 goes down to 5 just as 2 goes up.
    for (int before : {8, 2}) {
        Global::HEALTH = before;
        hud().HEALING();
        EXPECT_EQ(Global::HEALTH, 5) << before;
        EXPECT_THAT(iconsShown(), ElementsAre(true, true, true, true, true));
    }
}

TEST_F(InterfaceTest, RecoverTimeGivesTheFullLevelTimeBack) {
    startLevel();
    Interface::SECONDS = 3;
    hud().RECOVERTIME();
    // The time is replaced, not added to: 3 seconds become 300, not 303.
    EXPECT_EQ(Interface::SECONDS, 300);
}

TEST_F(InterfaceTest, PearlCountAndSlider) {
    Global::PERLS = 3;
    Global::TARGET = 12;
    hud().ShowPerlsCount();
    EXPECT_EQ(hud().Perls->text, "3/12");
    // The slider runs in percent: 3 of 12 pearls are 25.
    EXPECT_FLOAT_EQ(hud().slider->value, 25.0f);
    Global::TARGET = 0;  // a level without a target shows no progress instead of dividing by zero
    hud().ShowPerlsCount();
    EXPECT_EQ(hud().Perls->text, "3/0");
    EXPECT_FLOAT_EQ(hud().slider->value, 0.0f);
}

TEST_F(InterfaceTest, PauseButtonsToggleThePauseAndShowResumeAndFinish) {
    startLevel();
    GameObject& resume = hud().Pause->gameObject();
    GameObject& finish = hud().Finish->gameObject();
    EXPECT_FALSE(resume.activeSelf());
    // The click goes through the button's own event, so the wiring between button and HUD is
    // tested along with the toggle.
    object("PauseToggle").getComponent<platform::ui::Button>()->onClick.invoke();
    EXPECT_TRUE(Global::isPaused);
    EXPECT_TRUE(resume.activeSelf());
    EXPECT_TRUE(finish.activeSelf());
    resume.getComponent<platform::ui::Button>()->onClick.invoke();
    EXPECT_FALSE(Global::isPaused);
    EXPECT_FALSE(resume.activeSelf());
    EXPECT_FALSE(finish.activeSelf());
}

TEST_F(InterfaceTest, FinishHidesTheButtonsAndKeepsTheLevelFrozen) {
    startLevel();
    hud().PauseGame();
    // The level is already paused here, and Finish must not lift that pause as the resume button
    // does.
    hud().Finish->onClick.invoke();
    EXPECT_TRUE(Global::isPaused);
    EXPECT_FALSE(hud().Pause->gameObject().activeSelf());
    EXPECT_FALSE(hud().Finish->gameObject().activeSelf());
}

TEST_F(InterfaceTest, MissingTimerLabelStopsTheTickWithAReportedLine) {
    startLevel();
    platform::destroy(object("Timer"));
    // Two frames are needed: the first still ticks with the label and counts 300 down to 299, the
    // second finds it gone and is stopped with a line in the console.
    frames(2);
    EXPECT_FALSE(stoppedLines("Interface.update on 'gameInterface'").empty());
    EXPECT_EQ(Interface::SECONDS, 299) << "the tick before the label was lost still counted";
}

}  // namespace
}  // namespace pearlsea_test

namespace pearlsea_test {
namespace {

// The level components report to Interface::Instance: the HUD on the screen controller's canvas,
// kept while it lives, even when another HUD is made later.
TEST_F(InterfaceTest, TheLevelComponentsReachTheFirstHudMade) {
    EXPECT_EQ(Interface::Instance.get(), &hud());
    {
        Engine::CreationBatch batch(*engine);
        engine->persistentScene().createObject("another HUD").addComponent<Interface>();
    }
    EXPECT_EQ(Interface::Instance.get(), &hud());
    platform::destroy(hudPanel());
    frames(1);
    // Instance does not keep the HUD alive; once the object is destroyed it tests as false, and
    // the next HUD made can take the place.
    EXPECT_FALSE(Interface::Instance) << "a HUD that is gone reads as missing";
    {
        Engine::CreationBatch batch(*engine);
        engine->persistentScene().createObject("new HUD").addComponent<Interface>();
    }
    // The name is read through Instance below, so the test has to stop here if there is none.
    ASSERT_TRUE(Interface::Instance);
    EXPECT_EQ(Interface::Instance->name(), "new HUD");
}

}  // namespace
}  // namespace pearlsea_test
