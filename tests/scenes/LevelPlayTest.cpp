// The level scene as built for the game, played headless: the HUD on a small canvas started as
// the screen controller starts it, pearls and enemies placed by the tests where the fish swims.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "ADDITIONAL/PerlBeh.h"
#include "Bonus.h"
#include "CameraFollow.h"
#include "Enemy.h"
#include "SCRIPTING/CueLog.h"
#include "SCRIPTING/LevelFixture.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneCollector.h"
#include "scenes/Scenes.h"

namespace pearlsea_test {
namespace {

using platform::Key;

class LevelPlayTest : public LevelTest {
protected:
    // Loads the level scene and starts the HUD on the given level, as the screen controller does.
    void playLevel(int level = 0, int chapter = 0) {
        ASSERT_TRUE(engine->scenes().loadScene(scenes::kLevelScene));
        ASSERT_EQ(engine->activeScene().buildIndex(), 1);
        startLevel(level, chapter);
    }
    GameObject& fish() { return object("Player"); }
    // The power-ups float near the start; a test of time or health has them taken already, so
    // the fish cannot wind the clock back, heal, or lose its mask on the way.
    void takeAwayPowerUps() {
        for (const char* name : {"heart", "clock", "mask", "star"})
            object(name).getComponent<platform::Renderer>()->setEnabled(false);
    }
    Vector3 aheadOfTheFish(float distance) { return fish().position() + fish().forward() * distance; }
    // Frames until the level ends (or the limit); before each, calls place().
    template <class F>
    int playUntilTheEnd(int limit, F place) {
        for (int frame = 0; frame < limit; ++frame) {
            if (Global::isPaused) return frame;
            place();
            frames(1);
        }
        return limit;
    }
    bool resultShown(const std::string& line) const { return engine->console().contains(line); }
    // Callbacks of the level-play components that stopped.
    std::vector<std::string> levelPlayStops() const {
        std::vector<std::string> lines;
        for (const char* type :
             {"Interface.", "Movement.", "Spoil.", "Bonus.", "PerlBeh.", "Enemy.", "EnemyMovement.", "CameraFollow."})
            for (const auto& line : stoppedLines(type)) lines.push_back(line);
        return lines;
    }
};

TEST_F(LevelPlayTest, TheLevelSceneHoldsWhatLevelPlayFinds) {
    playLevel();
    GameObject& player = fish();
    EXPECT_EQ(player.tag(), "Player");
    ASSERT_GE(player.childCount(), 1u);
    EXPECT_NE(player.child(0).getComponent<platform::Renderer>(), nullptr) << "the model is the first child";
    auto* trigger = player.getComponent<platform::Collider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger);
    EXPECT_NE(player.getComponent<Movement>(), nullptr);
    for (const char* name : {"heart", "clock", "mask", "star", "star2"}) {
        const auto* look = object(name).getComponent<platform::Renderer>();
        EXPECT_TRUE(look->enabled()) << name;
        EXPECT_TRUE(look->mesh) << name;
    }
    for (const char* name : {"bonussnd", "tum", "damage"}) {
        const auto* sound = object(name).getComponent<platform::AudioSource>();
        ASSERT_NE(sound, nullptr) << name;
        EXPECT_TRUE(sound->clip) << name << " would play silence";
    }
    EXPECT_EQ(platform::GameObject::findWithTag("Player").get(), &player);

    auto bonuses = 0, schools = 0, cameras = 0;
    for (const auto& held : engine->activeScene().objects()) {
        bonuses += held->getComponent<Bonus>() != nullptr;
        schools += held->getComponent<Enemy>() != nullptr;
        if (held->getComponent<platform::Camera>()) {
            ++cameras;
            EXPECT_EQ(held->getComponent<CameraFollow>()->target.get(), &player);
        }
    }
    EXPECT_EQ(bonuses, 1);
    EXPECT_EQ(schools, 1);
    EXPECT_EQ(cameras, 1);
}

TEST_F(LevelPlayTest, PearlsAheadOfATurningFishWinTheLevel) {
    playLevel();  // chapter 0, level 0: 30 pearls, 300 seconds, health 5
    maskTheFish();
    PearlFeeder feeder(pearlTemplate());
    engine->input().setKey(Key::D, true);
    playUntilTheEnd(6000, [&] { feeder.feed(fish()); });
    // Pearls scattered by the world may be taken on the way too: at least the target, then the end.
    EXPECT_GE(Global::PERLS, 30);
    EXPECT_TRUE(Global::isPaused);
    EXPECT_EQ(hud().Perls->text, std::to_string(Global::PERLS) + "/30");
    EXPECT_GE(hud().slider->value, 100.0f);
    EXPECT_TRUE(resultShown("Show result " + std::to_string(Interface::SECONDS) + " " + std::to_string(Global::HEALTH) +
                            " 30"));
    const auto taken = feeder.taken();
    EXPECT_GE(taken.size(), 20u) << "most pearls came from ahead of the fish";
    for (const GameObject* pearl : taken) {
        EXPECT_EQ(pearl->getComponent<platform::AudioSource>()->playCount(), 1);
        EXPECT_EQ(pearl->childCount(), 1u) << "each pickup leaves its effect";
    }
    EXPECT_GT(fish().eulerAngles().y, 0.0f) << "the fish turned under D";
    EXPECT_THAT(levelPlayStops(), ::testing::IsEmpty());
}

TEST_F(LevelPlayTest, EnemiesInThePathLoseTheLevelByHealth) {
    playLevel();
    takeAwayPowerUps();
    platform::Ref<GameObject> school;
    playUntilTheEnd(20000, [&] {
        if (Movement::isVisible && !school) school = placeEnemy(engine->activeScene(), aheadOfTheFish(3.0f)).ref();
    });
    EXPECT_EQ(Global::HEALTH, 0);
    EXPECT_EQ(plays("damage"), 5);
    EXPECT_TRUE(resultShown("Show result " + std::to_string(Interface::SECONDS) + " 0 30"));
    EXPECT_TRUE(hud().healths[0]->activeSelf()) << "the last hit leaves the icons as they were";
    for (std::size_t i = 1; i < hud().healths.size(); ++i) EXPECT_FALSE(hud().healths[i]->activeSelf());
    EXPECT_THAT(levelPlayStops(), ::testing::IsEmpty());
}

// The view hears every pearl, hit and school gone as it happens, with the values the HUD shows,
// the countdown once a second, and the end once.
TEST_F(LevelPlayTest, EachPearlHitAndTheEndIsCuedWithTheGamesOwnValues) {
    using Kind = GameCue::Kind;
    platform::Random::shared().seed(11);  // one layout: how soon the pearls end the level varies with it
    {
        CueLog cues;
        playLevel();
        maskTheFish();
        PearlFeeder feeder(pearlTemplate());
        playUntilTheEnd(6000, [&] { feeder.feed(fish()); });
        auto pearls = cues.of(Kind::Pearls);
        // The test starts the HUD as the screen controller already did: the count starts at the last 0.
        while (pearls.size() > 1 && pearls[1].value == 0) pearls.erase(pearls.begin());
        ASSERT_EQ(static_cast<int>(pearls.size()), Global::PERLS + 1) << "one at the start, one a pearl";
        for (std::size_t i = 0; i < pearls.size(); ++i) {
            EXPECT_EQ(pearls[i].value, static_cast<int>(i));
            EXPECT_EQ(pearls[i].target, 30);
        }
        const auto ended = cues.of(Kind::LevelEnded);
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_TRUE(ended[0].won);
        EXPECT_EQ(cues.all().back().kind, Kind::LevelEnded);
    }
    CueLog cues;
    playLevel();
    takeAwayPowerUps();
    Movement::isMasked = false;
    Movement::isVisible = true;
    platform::Ref<GameObject> school;
    playUntilTheEnd(20000, [&] {
        if (Movement::isVisible && !school) school = placeEnemy(engine->activeScene(), aheadOfTheFish(3.0f)).ref();
    });
    const auto hits = cues.of(Kind::Hit);
    ASSERT_EQ(hits.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(hits[static_cast<std::size_t>(i)].value, 4 - i);
    EXPECT_EQ(cues.of(Kind::SchoolGone).size(), 5u);
    EXPECT_TRUE(cues.sawObject()) << "a school gone comes with the school, to draw it going";
    // Five hits take more than ten seconds, the blinks between them: the countdown was told each.
    const auto seconds = cues.of(Kind::Countdown);
    ASSERT_GT(seconds.size(), 5u);
    EXPECT_EQ(seconds.back().value, Interface::SECONDS);
    for (std::size_t i = 1; i < seconds.size(); ++i) EXPECT_EQ(seconds[i].value, seconds[i - 1].value - 1);
    const auto ended = cues.of(Kind::LevelEnded);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_FALSE(ended[0].won);
}

TEST_F(LevelPlayTest, TheCountdownRunningOutLosesTheLevel) {
    // A fixed layout: a pearl scattered where the fish starts is taken in the first frame, before
    // the pearls can be cleared, and this level's target is one pearl.
    platform::Random::shared().seed(7);
    playLevel(11, 1);  // chapter 1, level 11: the time floor of 10 seconds
    ASSERT_EQ(Interface::SECONDS, 10);
    maskTheFish();
    takeAwayPowerUps();
    const int frames = playUntilTheEnd(60 * 20, [] {
        // Pearls scattered in the path must not end it first.
        for (auto& pearl : GameObject::findGameObjectsWithTag("Perl")) platform::destroy(pearl);
    });
    EXPECT_NEAR(frames, 600, 2);
    EXPECT_EQ(Interface::SECONDS, 0);
    EXPECT_EQ(hud().Timer->text, "00:00");
    EXPECT_TRUE(resultShown("Show result 0 " + std::to_string(Global::HEALTH) + " " + std::to_string(Global::TARGET)));
    EXPECT_THAT(levelPlayStops(), ::testing::IsEmpty());
}

TEST_F(LevelPlayTest, TheStarBoostsTheFishForItsFrameCountThenTheCapReturns) {
    playLevel();
    frames(1);  // the world turns "BONUS", and the star with it, as it starts
    takeAwayPowerUps();
    maskTheFish();
    Movement::SPEED = 0.2f;
    GameObject& star = object("star");
    // The power-ups float around the start: the fish may have passed this one already.
    star.getComponent<platform::Renderer>()->setEnabled(true);
    Movement::isQuickMove = false;
    fish().setPosition(star.position() - Vector3(0, 0, 1));
    frames(1);
    ASSERT_TRUE(Movement::isQuickMove);
    frames(497);
    EXPECT_TRUE(Movement::isQuickMove);
    EXPECT_NEAR(Movement::SPEED, 0.305f, 1e-3f);
    frames(1);  // the 499th frame tick ends the boost after that frame's physics tick
    EXPECT_FALSE(Movement::isQuickMove);
    EXPECT_GT(Movement::SPEED, 0.3f);
    frames(1);
    EXPECT_FLOAT_EQ(Movement::SPEED, 0.2f);
}

// The star's look on the fish (a golden glow) holds steady for most of its frames and blinks over
// the last two seconds before it ends; the blinking reads the game and changes none of it.
TEST_F(LevelPlayTest, TheStarsGlowOnTheFishBlinksOverItsLastTwoSeconds) {
    playLevel();
    frames(1);
    takeAwayPowerUps();
    maskTheFish();
    GameObject& star = object("star");
    star.getComponent<platform::Renderer>()->setEnabled(true);
    Movement::isQuickMove = false;
    fish().setPosition(star.position() - Vector3(0, 0, 1));
    const platform::Material& skin = *fish().child(0).getComponent<platform::Renderer>()->material;
    ASSERT_TRUE(skin.highlight);
    const auto glow = [&] { return skin.highlight().glowColor.r; };
    float steadyLow = 1.0f, warningLow = 1.0f;
    for (int frame = 1; frame <= 498; ++frame) {
        frames(1);
        ASSERT_TRUE(Movement::isQuickMove) << frame;
        const float seen = glow();
        if (frame < 498 - 120)
            steadyLow = std::min(steadyLow, seen);
        else
            warningLow = std::min(warningLow, seen);
    }
    EXPECT_FLOAT_EQ(steadyLow, 1.0f);
    EXPECT_LT(warningLow, 0.3f);
    frames(1);
    EXPECT_FALSE(Movement::isQuickMove);
    EXPECT_FLOAT_EQ(skin.highlight().glow, 0.0f);
}

// What the player sees of the fish, frame by frame as the view draws it: after each hit, once the
// blink is over, the fish is drawn in every frame at its size; while masked, the blink's shown
// phases draw it as a see-through ghost, and after the mask it is solid again.
TEST_F(LevelPlayTest, TheFishIsDrawnAfterEveryHitAndAsAGhostWhileMasked) {
    platform::SceneCollector collector(true);
    platform::RenderFrame frame;
    struct Seen {
        bool drawn = false;
        float alpha = 0.0f;
    };
    const auto look = [&] {
        frames(1);
        collector.collect(*engine, frame);
        Seen seen;
        for (const platform::MeshDraw& draw : frame.meshes) {
            if (!draw.mesh || draw.mesh->name != "fish") continue;
            bool finite = true;
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) finite = finite && std::isfinite(draw.model[c][r]);
            if (finite && glm::length(platform::Vector3(draw.model[0])) > 0.5f) seen = {true, draw.tint.a};
        }
        return seen;
    };
    platform::Random::shared().seed(5);  // one layout, the same every run
    playLevel();
    takeAwayPowerUps();
    for (int hit = 1; hit <= 3; ++hit) {
        SCOPED_TRACE(hit);
        placeEnemy(engine->activeScene(), aheadOfTheFish(2.0f));
        int waited = 0;
        while (Movement::isVisible && waited++ < 120) look();
        ASSERT_FALSE(Movement::isVisible) << "not hit";
        waited = 0;
        while (!Movement::isVisible && waited++ < 300) look();
        for (int i = 0; i < 60; ++i) {
            const Seen seen = look();
            ASSERT_TRUE(seen.drawn) << "the fish is not drawn " << i << " frames after the blink";
            EXPECT_FLOAT_EQ(seen.alpha, 1.0f);
        }
    }
    object("mask").getComponent<platform::Renderer>()->setEnabled(true);
    fish().setPosition(object("mask").position());
    int ghostFrames = 0, hiddenFrames = 0;
    for (int i = 0; i < 240; ++i) {
        const Seen seen = look();
        if (!Movement::isMasked) continue;
        if (!seen.drawn) {
            ++hiddenFrames;
            continue;
        }
        ++ghostFrames;
        EXPECT_GT(seen.alpha, 0.2f) << "a ghost, not gone";
        EXPECT_LT(seen.alpha, 0.8f) << "a ghost, not solid";
    }
    EXPECT_GT(ghostFrames, 60);
    EXPECT_GT(hiddenFrames, 30) << "the blink still hides it half the time";
    for (int i = 0; i < 700 && Movement::isMasked; ++i) look();
    ASSERT_FALSE(Movement::isMasked);
    for (int i = 0; i < 150; ++i) look();  // the last blink
    for (int i = 0; i < 30; ++i) EXPECT_FLOAT_EQ(look().alpha, 1.0f) << "solid again after the mask";
}

TEST_F(LevelPlayTest, PausingFreezesTheFishAndTheCountdown) {
    playLevel();
    frames(120);
    const Vector3 at = fish().position();
    const int seconds = Interface::SECONDS;
    object("PauseToggle").getComponent<platform::ui::Button>()->onClick.invoke();
    frames(300);
    EXPECT_EQ(fish().position(), at);
    EXPECT_EQ(Interface::SECONDS, seconds);
    hud().Pause->onClick.invoke();
    frames(1);
    EXPECT_NE(fish().position(), at);
}

}  // namespace
}  // namespace pearlsea_test
