/*
 * Checks the life of a pearl: the look it gets when created, its pickup by the fish, its reuse
 * after being destroyed, and its spin. The fixture starts a level and parks a fish with a trigger
 * collider away from the pearls. Most tests place a pearl from a template, let touch() swim the
 * fish through it, and then compare Global::PERLS, the HUD text, the sound's play count and the
 * effect left as a child. A few call onTriggerEnter directly, where no frame is needed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ADDITIONAL/PerlBeh.h"
#include "SCRIPTING/LevelFixture.h"

namespace pearlsea_test {
namespace {

class SpoilTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        startLevel();
        Engine::CreationBatch batch(*engine);
        fish = &scene().createObject("Player");
        fish->setTag("Player");
        // Pearls are placed at the origin, so 50 units back keeps the fish clear of them until
        // touch() moves it.
        fish->setPosition({0, 0, -50});
        fishCollider = &fish->addComponent<platform::SphereCollider>(0.8f, true);
    }
    GameObject& pearl(int effects = 2, int looks = 5) { return placePearl(pearlTemplate(effects, looks), {0, 0, 0}); }
    static bool available(const GameObject& pearl) { return pearl.getComponent<platform::Renderer>()->enabled(); }
    // The fish swims into the pearl's trigger and out again.
    void touch(const GameObject& pearl) {
        // The first frame lets the contact begin and the second lets it end, so a later touch() of
        // the same pearl counts as a new entry.
        fish->setPosition(pearl.position());
        frames(1);
        fish->setPosition({0, 0, -50});
        frames(1);
    }
    static std::vector<std::string> effectsUnder(const GameObject& pearl) {
        std::vector<std::string> names;
        for (GameObject* child : pearl.children()) names.push_back(child->name());
        return names;
    }

    GameObject* fish = nullptr;
    platform::SphereCollider* fishCollider = nullptr;
};

TEST_F(SpoilTest, LookFollowsTheLevelInACycleOfFive) {
    // From level 1 up the look is (level - 1) mod 5: level 7 gives 6 mod 5 = 1, so look1, and
    // level 16 gives 15 mod 5 = 0, so look0. Levels below 1 also get look0.
    const std::pair<int, const char*> cases[] = {
        {-3, "look0"}, {0, "look0"}, {1, "look0"},  {2, "look1"},  {5, "look4"},
        {6, "look0"},  {7, "look1"}, {16, "look0"}, {17, "look1"},
    };
    GameObject& original = pearlTemplate();
    for (const auto& [level, look] : cases) {
        // Set before the copy is placed, because the look is chosen when the pearl is created.
        Global::LEVEL_CURRENT(level);
        GameObject& copy = placePearl(original, {0, 0, 0});
        EXPECT_EQ(copy.getComponent<platform::Renderer>()->material->name, look) << "level " << level;
        EXPECT_TRUE(copy.getComponent<Spoil>()->isInit);
    }
}

TEST_F(SpoilTest, PickupCountsSoundsShowsAndLeavesAnEffect) {
    GameObject& taken = pearl();
    touch(taken);
    EXPECT_EQ(Global::PERLS, 1);
    EXPECT_FALSE(available(taken));
    const auto& sound = *taken.getComponent<platform::AudioSource>();
    EXPECT_EQ(sound.playCount(), 1);
    EXPECT_EQ(sound.clip->name(), "perl");
    EXPECT_EQ(hud().Perls->text, "1/30");
    // The name is certain although effects are drawn at random: the default template has two, and
    // the last is never picked.
    EXPECT_THAT(effectsUnder(taken), ::testing::ElementsAre(::testing::StartsWith("effect0")));
    EXPECT_TRUE(GameObject::find("perl(Clone)")) << "a taken pearl stays in the scene";
}

TEST_F(SpoilTest, ATakenPearlLeftBehindComesBackAsANewPearl) {
    GameObject& original = pearlTemplate();
    GameObject& taken = placePearl(original, {0, 0, 0});
    touch(taken);
    platform::destroy(taken);
    frames(1);
    ASSERT_GE(engine->copyPool().keptCount(), 1u);
    GameObject& again = placePearl(original, {0, 0, 0});
    // After the destroy, the old reference serves only for its address until this check shows that
    // the same object came back.
    ASSERT_EQ(&again, &taken) << "the pearl left behind is the one reused";
    EXPECT_TRUE(available(again));
    EXPECT_THAT(effectsUnder(again), ::testing::IsEmpty());
    const Spoil& spoil = *again.getComponent<Spoil>();
    const Spoil& made = *original.getComponent<Spoil>();
    EXPECT_TRUE(spoil.isInit);
    EXPECT_EQ(spoil.audioSource.get(), again.getComponent<platform::AudioSource>()) << "its own source";
    EXPECT_EQ(spoil.materials, made.materials);
    EXPECT_EQ(spoil.particleEffect, made.particleEffect);
    EXPECT_EQ(spoil.PerlSound, made.PerlSound);
    // Reuse must clear the play count too, which is why the second pickup below ends at 1 and not
    // 2, while Global::PERLS goes on to 2.
    EXPECT_EQ(again.getComponent<platform::AudioSource>()->playCount(), 0);
    touch(again);
    EXPECT_EQ(Global::PERLS, 2) << "taken like any new pearl";
    EXPECT_EQ(again.getComponent<platform::AudioSource>()->playCount(), 1);
}

TEST_F(SpoilTest, EachPearlSendsGetPerlWithTheNewCount) {
    // All three pearls lie at the origin and taken ones stay there, so the later visits also pass
    // over taken pearls. Counts of 1, 2 and 3 show that those are not counted again.
    for (int i = 0; i < 3; ++i) touch(pearl());
    std::vector<FAnalytics::QueuedEvent> sent;
    for (const auto& event : FAnalytics::Instance->events_stack)  // queued: no analytics service runs here
        if (event.val_name == "GET_PERL") sent.push_back(event);
    EXPECT_THAT(sent, ::testing::ElementsAre(FAnalytics::QueuedEvent{"GET_PERL", "count", 1},
                                             FAnalytics::QueuedEvent{"GET_PERL", "count", 2},
                                             FAnalytics::QueuedEvent{"GET_PERL", "count", 3}));
}

TEST_F(SpoilTest, ThePearlIsTakenOnceOnly) {
    GameObject& taken = pearl();
    touch(taken);
    touch(taken);
    EXPECT_EQ(Global::PERLS, 1);
    EXPECT_EQ(taken.getComponent<platform::AudioSource>()->playCount(), 1);
    EXPECT_EQ(taken.childCount(), 1u);
}

TEST_F(SpoilTest, APearlTouchedWhilePausedStaysForALaterContact) {
    GameObject& later = pearl();
    Global::isPaused = true;
    touch(later);
    EXPECT_EQ(Global::PERLS, 0);
    EXPECT_TRUE(available(later));
    Global::isPaused = false;
    touch(later);
    EXPECT_EQ(Global::PERLS, 1);
}

TEST_F(SpoilTest, OnlyTheFishTakesPearls) {
    GameObject& untouched = pearl();
    // Only the tag changes; the collider and the path stay the same, so the tag alone decides the
    // pickup.
    fish->setTag("Enemy");
    touch(untouched);
    EXPECT_EQ(Global::PERLS, 0);
    EXPECT_TRUE(available(untouched));
}

TEST_F(SpoilTest, WithSfxOffThePickupIsSilentButComplete) {
    prefs.setInt("SFX", 0);
    GameObject& taken = pearl();
    touch(taken);
    EXPECT_EQ(Global::PERLS, 1);
    EXPECT_EQ(taken.getComponent<platform::AudioSource>()->playCount(), 0);
    EXPECT_EQ(hud().Perls->text, "1/30");
    EXPECT_EQ(taken.childCount(), 1u);
}

TEST_F(SpoilTest, TheLastEffectIsNeverPicked) {
    // With n effects the draw covers indices 0 to n - 2, so three effects give effect0 or effect1.
    // A single effect is still used, although it is also the last.
    const std::pair<int, std::set<std::string>> cases[] = {
        {1, {"effect0(Clone)"}},
        {2, {"effect0(Clone)"}},
        {3, {"effect0(Clone)", "effect1(Clone)"}},
    };
    for (const auto& [count, expected] : cases) {
        GameObject& original = pearlTemplate(count);
        std::set<std::string> seen;
        // If both effects are equally likely, the chance that 60 draws miss one of them is 2 in
        // 2^60, so the exact set comparison is stable.
        for (int i = 0; i < 60; ++i) {
            GameObject& copy = placePearl(original, {0, 0, 0});
            copy.getComponent<Spoil>()->onTriggerEnter(*fishCollider);
            seen.insert(copy.child(0).name());
        }
        EXPECT_EQ(seen, expected) << count << " effects";
    }
}

TEST_F(SpoilTest, PearlsAndPerlBehSpinByAFreshDrawEveryTickAlsoWhilePaused) {
    GameObject& spinning = pearl();
    GameObject& decoration = scene().createObject("shell");
    decoration.addComponent<PerlBeh>();
    Global::isPaused = true;
    std::set<float> turns;
    for (int i = 0; i < 20; ++i) {
        const float before[] = {spinning.eulerAngles().y, decoration.eulerAngles().y};
        frames(1);
        const float after[] = {spinning.eulerAngles().y, decoration.eulerAngles().y};
        for (int k = 0; k < 2; ++k) {
            // Adding 360 before the remainder handles the wrap past a full turn: from 358 to 1.5
            // degrees is -356.5, then 3.5.
            const float turn = std::fmod(after[k] - before[k] + 360.0f, 360.0f);
            EXPECT_GE(turn, 3.1f - 1e-3f);
            EXPECT_LE(turn, 4.2f + 1e-3f);
            // Rounding to thousandths of a degree keeps small float noise from passing as newly
            // drawn angles.
            turns.insert(std::round(turn * 1000.0f));
        }
    }
    EXPECT_GT(turns.size(), 5u) << "a new angle is drawn every tick";
}

TEST_F(SpoilTest, TooFewLooksForTheLevelIsReportedNotACrash) {
    Global::LEVEL_CURRENT(5);  // needs the fifth look
    // Level 5 needs look index 4, but three looks end at index 2, so awake stops before it sets
    // isInit and reports one line.
    GameObject& broken = pearl(2, 3);
    EXPECT_FALSE(broken.getComponent<Spoil>()->isInit);
    EXPECT_THAT(stoppedLines("Spoil.awake"), ::testing::SizeIs(1));
}

TEST_F(SpoilTest, AContactBeforeTheCreationStepRunsItFirst) {
    GameObject& early = pearl();
    Spoil& spoil = *early.getComponent<Spoil>();
    // Puts the pearl back to its state before awake; the contact must then fetch the audio source
    // itself before it can play the sound.
    spoil.isInit = false;
    spoil.audioSource = nullptr;
    spoil.onTriggerEnter(*fishCollider);
    EXPECT_TRUE(spoil.isInit);
    EXPECT_EQ(early.getComponent<platform::AudioSource>()->playCount(), 1);
}

}  // namespace
}  // namespace pearlsea_test
