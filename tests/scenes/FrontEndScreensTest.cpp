// What the screens tell the player beyond the design's own widgets: the state of each list
// button, why a level ended and how it went, health beyond the hearts, the pause shade.
#include <gmock/gmock.h>

#include "Interface.h"
#include "scenes/FrontEndFixture.h"

namespace pearlsea_test {
namespace {

using ::testing::ElementsAreArray;

// Sprite names in list order, so a whole list can be compared at once.
std::vector<std::string> faces(const std::vector<platform::Ref<UI_Chapters>>& list) {
    std::vector<std::string> looks;
    for (const auto& button : list) looks.push_back(button->getComponent<platform::ui::Image>()->sprite);
    return looks;
}

// With 2 done of 5 this gives done, done, current, locked, locked. A done value equal to count
// leaves no current button.
std::vector<std::string> doneCurrentLocked(int done, int count) {
    std::vector<std::string> looks;
    for (int i = 0; i < count; ++i)
        looks.push_back(i < done ? "list_done" : i == done ? "list_current" : "list_locked");
    return looks;
}

TEST_F(FrontEndTest, ListButtonsShowDoneCurrentAndLocked) {
    boot();
    Global::AvailLevel({1, 20, 7, 0, 0});
    Global::AvailChapters(2);
    canvas().ShowChapters();
    EXPECT_THAT(faces(canvas().chaptersList), ElementsAreArray(doneCurrentLocked(2, 5)));
    Global::CHAPTER_CURRENT(2);
    // Entry 2 of the level counts is 7, so buttons 0 to 6 are done, 7 is current and 8 is the
    // first locked one.
    canvas().ShowLevels();
    EXPECT_THAT(faces(canvas().levelsList), ElementsAreArray(doneCurrentLocked(7, 20)));
    EXPECT_LT(canvas().levelsList[8]->numberLabel->color.a, 1.0f) << "a locked button's number is dimmed";
    EXPECT_FLOAT_EQ(canvas().levelsList[7]->numberLabel->color.a, 1.0f);
}

// In each case just one cause fits: the target met, health at 0, seconds at 0, or the win flag set
// with pearls still lacking.
struct ResultCase {
    const char* why;
    int perls, target, health, seconds;
    bool winKey;
    const char* reason;
};

TEST_F(FrontEndTest, TheResultSaysWhyTheLevelEndedAndHowItWent) {
    const ResultCase cases[] = {
        {"target reached", 12, 12, 3, 17, false, "Target reached!"},
        {"no health left", 4, 12, 0, 20, false, "Out of health!"},
        {"the time ran out", 4, 12, 2, 0, false, "Time is up!"},
        {"won by the N key", 1, 12, 5, 30, true, "Level skipped"},
    };
    boot();
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.why);
        Global::PERLS = c.perls;
        // Both targets get the same number, so the texts don't depend on which of the two is read.
        Global::TARGET = Levels::TARGET = c.target;
        Global::HEALTH = c.health;
        Global::isWin = c.winKey;
        Interface::SECONDS = c.seconds;
        canvas().ShowResult();
        EXPECT_EQ(canvas().resultReason->text, c.reason);
        EXPECT_EQ(canvas().resultPerls->text, "Pearls " + std::to_string(c.perls) + "/" + std::to_string(c.target));
        EXPECT_EQ(canvas().resultTime->text, "Time left " + Interface::TimerText(c.seconds));
        EXPECT_EQ(canvas().resultHealth->text, "Health " + std::to_string(c.health));
    }
}

TEST_F(FrontEndTest, HealthBeyondTheHeartsShowsAsANumber) {
    boot();
    Interface& hud = *canvas().Interface;
    // Taken from the HUD itself, so the cases hold for whatever number of hearts the design has.
    const int hearts = static_cast<int>(hud.healths.size());
    // The number is health minus hearts, and empty from there down. Going from high to low
    // matters: the label has to be cleared after it has shown "+1".
    for (const auto& [health, shown] :
         std::vector<std::pair<int, std::string>>{{hearts + 6, "+6"}, {hearts + 1, "+1"}, {hearts, ""}, {2, ""}}) {
        Global::HEALTH = health;
        hud.ShowHealth();
        EXPECT_EQ(hud.healthNumber->text, shown) << "health " << health;
    }
}

TEST_F(FrontEndTest, PauseDimsTheLevelUntilResumedOrFinished) {
    boot();
    Interface& hud = *canvas().Interface;
    EXPECT_FALSE(hud.pausedShade->activeSelf());
    hud.PauseGame();
    EXPECT_TRUE(hud.pausedShade->activeSelf());
    // PauseGame is a toggle, so the second call resumes.
    hud.PauseGame();
    EXPECT_FALSE(hud.pausedShade->activeSelf());
    // Paused once more so that the shade is up when the level is finished; otherwise the last
    // check would hold without FinishGame doing anything.
    hud.PauseGame();
    hud.FinishGame();
    EXPECT_FALSE(hud.pausedShade->activeSelf());
}

}  // namespace
}  // namespace pearlsea_test
