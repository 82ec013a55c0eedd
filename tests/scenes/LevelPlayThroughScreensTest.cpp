// A level played headless from the level list to the result screen, through the game's own
// screens: won by pearls placed ahead of the fish, lost by health and lost by time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "SCRIPTING/LevelFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/render/Renderer.h"
#include "scenes/FrontEndFixture.h"

using ::testing::ElementsAre;

namespace pearlsea_test {
namespace {

using platform::Key;

// Adds to the front-end fixture what a whole level needs: fresh game statics, a physics step as
// long as a frame, the way from the menu into the level, and readers for the result and the
// analytics events.
class LevelThroughScreensTest : public FrontEndTest {
protected:
    // Statics outlive a test, so they are reset on both sides of it; a score or pause left by an
    // earlier test would otherwise carry over.
    void SetUp() override {
        FrontEndTest::SetUp();
        resetGameStatics();
        engine->clock().setFixedDeltaTime(kFrame);  // one physics tick per frame
    }
    // The statics go last, so that whatever the base teardown writes to them is wiped too.
    void TearDown() override {
        FrontEndTest::TearDown();
        resetGameStatics();
    }
    // Menu -> chapter 1 -> its first level -> the preloader, until the level screen is up.
    void playFirstLevelOfChapterOne() {
        boot();
        playFirstLevelFromTheMenu();
    }
    // Needs the menu on screen. It is apart from the boot so that a test can enter a level a
    // second time in the same run.
    void playFirstLevelFromTheMenu() {
        tap("PlayButton");
        tap("ChaptersRect", 0);
        tap("LevelsRect", 0);
        // The load takes a number of frames, so this waits for the panel, up to 200 frames; the
        // assertion after it reports a load that never finished.
        for (int i = 0; i < 200 && panels() != std::vector<std::string>{"gameInterface"}; ++i) frames(1);
        ASSERT_THAT(panels(), ElementsAre("gameInterface"));
        // Chapters count from 1 and levels from 0, so tapping the first button of both lists gives
        // chapter 1, level 0.
        ASSERT_EQ(Global::CHAPTER_CURRENT(), 1);
        ASSERT_EQ(Global::LEVEL_CURRENT(), 0);
    }
    Interface& hud() { return *canvas().Interface; }
    // The power-ups float near the start; a test of time or health has them taken already.
    void takeAwayPowerUps() {
        // A power-up whose renderer is off counts as taken; the object itself stays in the scene.
        for (const char* name : {"heart", "clock", "mask", "star"})
            engine->findByName(name)->getComponent<platform::Renderer>()->setEnabled(false);
    }
    GameObject& fish() { return *engine->findByName("Player"); }
    Vector3 aheadOfTheFish(float distance) { return fish().position() + fish().forward() * distance; }
    // Frames until the result screen shows (or the limit); place() runs before each.
    template <class F>
    void playUntilTheResult(int limit, F place) {
        // Placing comes before the frame, so that what is put down already takes part in that
        // frame's tick. At 60 frames a second a limit of 60 * 30 is half a minute of play.
        for (int frame = 0; frame < limit && !engine->findByName("result"); ++frame) {
            place();
            frames(1);
        }
        ASSERT_THAT(panels(), ElementsAre("result", "background"));
    }
    bool victoryShown() { return canvas().victory->enabled() && !canvas().youLose->enabled(); }
    // The analytics events of the run (no analytics service is installed, so the facade holds them).
    std::vector<FAnalytics::QueuedEvent> events() { return FAnalytics::Instance->events_stack; }
    bool sent(const std::string& name) {
        // events() returns a copy, so begin and end must come from this one vector; two calls
        // would give iterators into different ones.
        const auto all = events();
        return std::any_of(all.begin(), all.end(), [&](const auto& event) { return event.val_name == name; });
    }
};

TEST_F(LevelThroughScreensTest, PearlsAheadOfTheFishWinTheLevel) {
    // Seeded: unseeded, the next level now and then scatters a pearl onto the fish's start, taken
    // in its first frame.
    platform::Random::shared().seed(3);
    playFirstLevelOfChapterOne();
    EXPECT_TRUE(sent("LEVEL_STARTED_1_0"));
    // Kept now because the win moves the current level on, and the later checks are about the
    // level that was played.
    const int target = Global::TARGET;
    ASSERT_GE(target, 4);
    maskTheFish();
    PearlFeeder feeder(makePearlTemplate(*engine));
    // D stays held, so the fish keeps turning and the feeder has to follow its heading from frame
    // to frame.
    engine->input().setKey(Key::D, true);
    playUntilTheResult(60 * 30, [&] { feeder.feed(fish()); });
    EXPECT_FALSE(feeder.taken().empty());
    EXPECT_GE(Global::PERLS, target);
    EXPECT_TRUE(Global::isWin);
    EXPECT_TRUE(victoryShown());
    EXPECT_EQ(logged("Show result " + std::to_string(Interface::SECONDS) + " " + std::to_string(Global::HEALTH) + " " +
                     std::to_string(target)),
              1u);
    // The name still ends in level 0 although the current level is already 1: the event belongs to
    // the level played.
    EXPECT_TRUE(sent("LEVEL_ENDED_WIN_1_0"));
    std::vector<int> counts;
    for (const auto& event : events())
        if (event.val_name == "GET_PERL") {
            EXPECT_EQ(event.param_name, "count");
            counts.push_back(std::get<int>(event.val));
        }
    ASSERT_EQ(counts.size(), static_cast<std::size_t>(Global::PERLS)) << "one event per pearl";
    // The events carry the running total 1, 2, 3 and so on, so a lost or repeated pearl would show
    // here.
    for (std::size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(counts[i], static_cast<int>(i) + 1);
    EXPECT_EQ(Global::LEVEL_CURRENT(), 1) << "the win opens the next level";

    tap("NextButton");  // the next level starts afresh
    for (int i = 0; i < 200 && !engine->findByName("gameInterface"); ++i) frames(1);
    frames(1);
    EXPECT_EQ(Global::PERLS, 0);
    // One second of slack, as the new level has already been running for a frame or more.
    EXPECT_GE(Interface::SECONDS, Global::TIME_FOR_LEVEL - 1) << "the countdown starts from the new level's time";
    EXPECT_FALSE(Global::isPaused);
}

TEST_F(LevelThroughScreensTest, EnemiesInThePathLoseTheLevelByHealth) {
    playFirstLevelOfChapterOne();
    takeAwayPowerUps();
    ASSERT_EQ(Global::HEALTH, 4);
    platform::Ref<GameObject> school;
    playUntilTheResult(60 * 30, [&] {
        // One enemy at a time: the next is placed once the last is gone and the fish has stopped
        // blinking from the hit. Four hits bring health from 4 to 0, with one damage sound each.
        if (Movement::isVisible && !school)
            school = placeEnemy(*engine->scenes().activeScene(), aheadOfTheFish(3.0f)).ref();
    });
    EXPECT_EQ(Global::HEALTH, 0);
    EXPECT_FALSE(victoryShown());
    EXPECT_EQ(plays("damage"), 4);
    EXPECT_TRUE(sent("LEVEL_ENDED_FAILED_1_0"));
    EXPECT_EQ(Global::LEVEL_CURRENT(), 0);
}

TEST_F(LevelThroughScreensTest, TheCountdownRunningOutLosesTheLevel) {
    playFirstLevelOfChapterOne();
    ASSERT_EQ(Interface::SECONDS, 30);
    maskTheFish();
    takeAwayPowerUps();
    // The limit is 40 seconds of frames against a countdown of 30, so running into it means the
    // clock didn't end the level.
    playUntilTheResult(60 * 40, [] {
        // Pearls scattered in the path must not end it first.
        for (auto& pearl : GameObject::findGameObjectsWithTag("Perl")) platform::destroy(pearl);
    });
    EXPECT_EQ(Interface::SECONDS, 0);
    // With health left, only the time can have lost the level.
    EXPECT_GT(Global::HEALTH, 0);
    EXPECT_FALSE(victoryShown());
    EXPECT_TRUE(engine->findByName("RepeatButton"));
}

TEST_F(LevelThroughScreensTest, PauseFreezesTheLevelAndFinishLeavesForTheMenu) {
    playFirstLevelOfChapterOne();
    frames(30);
    tap("PauseToggle");
    EXPECT_TRUE(Global::isPaused);
    EXPECT_TRUE(hud().Pause->gameObject().activeSelf());
    const int seconds = Interface::SECONDS;
    // Two seconds of frames, long enough for a running countdown to drop.
    frames(120);
    EXPECT_EQ(Interface::SECONDS, seconds);
    tap("FinishButton");
    EXPECT_THAT(panels(), ElementsAre("menu", "background"));
    EXPECT_TRUE(Global::isPaused) << "the level stays frozen behind the menu";
    EXPECT_FALSE(hud().Pause->gameObject().activeSelf());
}

TEST_F(LevelThroughScreensTest, ALevelLeftByEscapeWhilePausedStartsTheNextOneRunningWithoutResumeOrFinish) {
    playFirstLevelOfChapterOne();
    frames(30);
    tap("PauseToggle");
    // Escape leaves without Resume or Finish, so the pause is still in force when the menu appears
    // and starting the next level has to lift it.
    press(Key::Escape, 1);
    ASSERT_THAT(panels(), ElementsAre("menu", "background"));
    playFirstLevelFromTheMenu();
    EXPECT_FALSE(Global::isPaused);
    EXPECT_FALSE(engine->findByName("ResumeButton")) << "resume would pause the running level";
    EXPECT_FALSE(engine->findByName("FinishButton"));
    // The button toggles, so a pause left over from the first level would make this tap resume
    // instead.
    tap("PauseToggle");
    EXPECT_TRUE(Global::isPaused) << "the pause button pauses";
    EXPECT_TRUE(engine->findByName("ResumeButton"));
}

TEST_F(LevelThroughScreensTest, ResumeBringsTheLevelsMusicBack) {
    playFirstLevelOfChapterOne();
    platform::AudioSource& track = *canvas().music[0];  // level 0 plays the first track
    frames(30);
    ASSERT_TRUE(track.isPlaying());
    tap("PauseToggle");
    EXPECT_FALSE(track.isPlaying());
    frames(60);
    tap("ResumeButton");
    EXPECT_FALSE(Global::isPaused);
    EXPECT_TRUE(track.isPlaying());
    // Resume must bring back this level's track alone, not start the others.
    for (std::size_t i = 1; i < canvas().music.size(); ++i) EXPECT_FALSE(canvas().music[i]->isPlaying()) << i;
}

TEST_F(LevelThroughScreensTest, AFingerOnThePauseButtonDoesNotSteerTheFish) {
    playFirstLevelOfChapterOne();
    frames(30);
    const platform::ui::PixelRect button = rectOf(*engine->findByName("PauseToggle"));
    // A third of the 1280 wide screen ends at about 427, so a touch at the button's centre would
    // steer if the button did not claim it.
    ASSERT_LT(button.centerX(), 1280.0f / 3) << "the case is a button in the steering third";
    auto heading = [&] { return fish().forward(); };
    struct Case {
        const char* name;
        float x, y;
        bool steers;
    };
    // Both cases share the same x and differ only in height, so the button is the only reason for
    // a different outcome.
    const Case cases[] = {
        {"on the pause button", button.centerX(), button.centerY(), false},
        {"beside it, in the same third", button.centerX(), 400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, because the fish keeps the heading the previous one left.
        const Vector3 before = heading();
        engine->input().touchDown(0, c.x, c.y);
        // The finger is reported twice, as touch 0 and as the pressed pointer; both are released
        // below so that neither reaches into the next case.
        engine->input().pointer(c.x, c.y, true);
        frames(15);  // a quarter of a second held
        // For a heading of length 1, a change of 0.1 is a turn of nearly 6 degrees.
        EXPECT_EQ(glm::length(heading() - before) > 0.1f, c.steers);
        engine->input().touchMove(0, 640, 400);  // a finger that slides off is still the button's
        frames(5);
        EXPECT_EQ(glm::length(heading() - before) > 0.1f, c.steers);
        engine->input().touchUp(0);
        engine->input().pointer(640, 400, false);
        frames(1);
    }
    EXPECT_FALSE(Global::isPaused) << "a press that slid off clicks nothing";
    // Pressed and released on the same spot with a frame between, which makes a click, unlike the
    // press that slid away.
    engine->input().touchDown(0, button.centerX(), button.centerY());
    engine->input().pointer(button.centerX(), button.centerY(), true);
    frames(1);
    engine->input().touchUp(0);
    engine->input().pointer(button.centerX(), button.centerY(), false);
    frames(1);
    EXPECT_TRUE(Global::isPaused) << "the button is still pressed by the touch";
}

}  // namespace
}  // namespace pearlsea_test
