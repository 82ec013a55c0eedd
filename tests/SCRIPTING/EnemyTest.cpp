/*
 * Checks two ways an enemy hunts the fish. In the first, one Enemy manager moves the tagged
 * objects, using a range and speed picked by chapter, and handles hits; in the second, an
 * EnemyMovement component steers its own object towards a fish it refers to. Tests place enemies
 * around the fish, run frames and read positions, health, sounds and reported lines. The chapter
 * has to be set before the manager is created, since its settings are in place right after
 * creation.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Enemy.h"
#include "EnemyMovement.h"
#include "SCRIPTING/LevelFixture.h"

namespace pearlsea_test {
namespace {

// The fish stands at the origin (only its published position matters to the school manager).
class EnemyTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        startLevel();
        // Made before any manager, because the manager looks up its sound object when it is
        // created.
        scene().createObject("tum").addComponent<platform::AudioSource>();
    }
    // Created on first use, so a test can first choose the chapter or remove the sound object.
    Enemy& manager() {
        if (!manager_) manager_ = &scene().createObject("Enemies").addComponent<Enemy>();
        return *manager_;
    }
    // A bare object with a tag and a position. It may be created after the manager, which still
    // picks it up on the next frame.
    GameObject& enemy(const Vector3& at) {
        GameObject& school = scene().createObject("school");
        school.setTag("Enemy");
        school.setPosition(at);
        return school;
    }

private:
    Enemy* manager_ = nullptr;
};

TEST_F(EnemyTest, ChaseSettingsByChapter) {
    // Chapters 0 and 6 lie outside the graded range and get the same values as chapter 1: 25 and
    // 0.1.
    const std::tuple<int, float, float> cases[] = {
        {0, 25, 0.1f}, {1, 25, 0.1f}, {2, 30, 0.2f}, {3, 40, 0.25f}, {4, 45, 0.3f}, {5, 50, 0.35f}, {6, 25, 0.1f},
    };
    for (const auto& [chapter, distance, speed] : cases) {
        Global::CHAPTER_CURRENT(chapter);
        Enemy& school = scene().createObject("Enemies").addComponent<Enemy>();
        EXPECT_FLOAT_EQ(school.distance, distance) << "chapter " << chapter;
        EXPECT_FLOAT_EQ(school.speed, speed) << "chapter " << chapter;
        EXPECT_EQ(school.TUM.get(), &object("tum"));
    }
}

struct ChaseCase {
    const char* name;
    Vector3 at;
    bool visible;
    bool chases;
};

class EnemyChaseTest : public EnemyTest, public ::testing::WithParamInterface<ChaseCase> {};

// Range is compared on x and z separately and the limit is exclusive: 24.99 chases, 25 doesn't.
// The corner at (24, 24) is about 33.9 away and still chases, and a height of 80 makes no
// difference.
TEST_P(EnemyChaseTest, ChasesInsideTheSquareWhileTheFishIsVisible) {
    const ChaseCase& c = GetParam();
    manager();
    Movement::isVisible = c.visible;
    GameObject& school = enemy(c.at);
    frames(1);
    const float moved = glm::length(school.position() - c.at);
    if (c.chases) {
        EXPECT_NEAR(moved, 0.1f, 1e-5f);
        EXPECT_LT(glm::length(school.position()), glm::length(c.at)) << "it closes in";
    } else {
        // Exact equality is right here, as an enemy that doesn't chase must not be moved at all.
        EXPECT_EQ(school.position(), c.at);
    }
}

// Chapter 0: a square of 25 around the fish.
INSTANTIATE_TEST_SUITE_P(Cases, EnemyChaseTest,
                         ::testing::Values(ChaseCase{"Inside", {10, 0, -10}, true, true},
                                           ChaseCase{"JustInsideInX", {24.99f, 0, 0}, true, true},
                                           ChaseCase{"ExactlyTheRangeInX", {25, 0, 0}, true, false},
                                           ChaseCase{"ExactlyTheRangeInZ", {0, 0, -25}, true, false},
                                           ChaseCase{"CornerOfTheSquare", {24, 0, 24}, true, true},
                                           ChaseCase{"HeightIsNotCompared", {10, 80, 10}, true, true},
                                           ChaseCase{"FishInvisible", {10, 0, 10}, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyTest, ChaseClosesInOnTheFishInAllThreeCoordinates) {
    Global::CHAPTER_CURRENT(5);
    manager();
    Movement::POSITION = {0, 1, 0};
    GameObject& school = enemy({30, 11, 40});
    frames(1);
    const Vector3 step = school.position() - Vector3(30, 11, 40);
    // The way to the fish is (-30, -10, -40), about 51 long. That is more than chapter 5's range
    // of 50, but no single axis exceeds it, so the enemy chases, and the step of 0.35 also goes
    // down in height.
    const Vector3 toFish = glm::normalize(Vector3(0, 1, 0) - Vector3(30, 11, 40));
    EXPECT_NEAR(glm::length(step), 0.35f, 1e-5f);
    EXPECT_NEAR(glm::dot(glm::normalize(step), toFish), 1.0f, 1e-4f);
}

TEST_F(EnemyTest, AHitCostsHealthSoundsAndDestroysTheEnemy) {
    manager();
    // Starts above zero so that the hit's reset of the speed can be seen.
    Movement::SPEED = 0.2f;
    // Kept as a Ref, which turns empty when the object is destroyed; a plain reference would
    // dangle after the hit.
    platform::Ref<GameObject> school = enemy({1.5f, 0, -1.5f}).ref();
    frames(1);
    EXPECT_EQ(Global::HEALTH, 4);
    EXPECT_FALSE(Movement::isVisible);
    EXPECT_FLOAT_EQ(Movement::SPEED, 0.0f);
    EXPECT_EQ(plays("damage"), 1);
    EXPECT_EQ(plays("tum"), 1);
    EXPECT_FALSE(school);
    // Health falls from 5 to 4, so the fifth mark, index 4, goes dark.
    EXPECT_FALSE(hud().healths[4]->activeSelf());
}

TEST_F(EnemyTest, ExactlyTwoUnitsAwayDoesNotHurt) {
    Global::CHAPTER_CURRENT(0);
    // At chapter 0's speed of 0.1 the enemy could step from 2.0 to 1.9 and come within reach.
    manager().speed = 0;  // keep it on the border
    enemy({2.0f, 0, 0});
    enemy({0, 0, 2.0f});
    frames(1);
    EXPECT_EQ(Global::HEALTH, 5);
    EXPECT_TRUE(Movement::isVisible);
}

TEST_F(EnemyTest, OfTwoEnemiesInReachOnlyTheFirstHurtsAndTheSecondStaysPut) {
    manager();
    platform::Ref<GameObject> first = enemy({1, 0, 0}).ref();
    GameObject& second = enemy({0, 0, 1});
    frames(1);
    EXPECT_EQ(Global::HEALTH, 4);
    EXPECT_FALSE(first);
    // A hit leaves the fish invisible, and the second enemy, though also in reach, neither hurts
    // nor moves in that tick.
    EXPECT_EQ(second.position(), Vector3(0, 0, 1));
}

TEST_F(EnemyTest, WithSfxOffOnlyTheDamageSoundPlays) {
    prefs.setInt("SFX", 0);
    manager();
    enemy({1, 0, 0});
    frames(1);
    EXPECT_EQ(Global::HEALTH, 4);
    // The damage sound ignores the SFX preference; the manager's own sound obeys it.
    EXPECT_EQ(plays("damage"), 1);
    EXPECT_EQ(plays("tum"), 0);
}

TEST_F(EnemyTest, PausedTheSchoolStandsStillButIsStillFound) {
    Enemy& school = manager();
    Global::isPaused = true;
    GameObject& near = enemy({1, 0, 0});
    GameObject& chaser = enemy({10, 0, 0});
    frames(5);
    EXPECT_EQ(Global::HEALTH, 5);
    EXPECT_EQ(near.position(), Vector3(1, 0, 0));
    EXPECT_EQ(chaser.position(), Vector3(10, 0, 0));
    // Pausing stops movement and hits, but the lists of enemies and their positions are still
    // filled, here in order of creation.
    ASSERT_EQ(school.Monster.size(), 2u);
    EXPECT_EQ(school.LastPosition[1], Vector3(10, 0, 0));
}

TEST_F(EnemyTest, WithoutTumAndSfxOnTheHitStopsAtTheSoundAfterTheEnemyIsGone) {
    // Destroyed before the manager exists, so the manager never finds it. The hit still costs
    // health and removes the enemy, because both come before the sound.
    platform::destroy(object("tum"));
    frames(1);
    manager();
    platform::Ref<GameObject> school = enemy({1, 0, 0}).ref();
    frames(1);
    EXPECT_EQ(Global::HEALTH, 4);
    EXPECT_FALSE(school);
    EXPECT_THAT(stoppedLines("Enemy.fixedUpdate on 'Enemies'"), ::testing::SizeIs(1));
}

TEST_F(EnemyTest, ATumDestroyedAfterTheSchoolFoundItIsNamedInTheLine) {
    manager();
    // The other order: the manager found the object first, so the line can say that it was
    // destroyed. The frame without enemies reports nothing, as the sound is needed at a hit alone.
    platform::destroy(object("tum"));
    frames(1);
    enemy({1, 0, 0});
    frames(1);
    EXPECT_EQ(Global::HEALTH, 4);
    EXPECT_THAT(
        stoppedLines("Enemy.fixedUpdate on 'Enemies'"),
        ::testing::ElementsAre("SCENE: Enemy.fixedUpdate on 'Enemies' stopped: the object named 'tum' was destroyed"));
}

class EnemyMovementTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        fish = &scene().createObject("Player");
    }
    // The fish is assigned right after the component is added and before a frame runs, since its
    // update can't work without one.
    EnemyMovement& single(const Vector3& at) {
        GameObject& school = enemy(at);
        auto& movement = school.addComponent<EnemyMovement>();
        movement.Personage = fish->ref();
        return movement;
    }
    GameObject* fish = nullptr;
};

TEST_F(EnemyMovementTest, SwimsAtTheFishWithin20Units) {
    EnemyMovement& close = single({0, 0, 19.9f});
    EnemyMovement& border = single({20, 0, 0});
    // Two frames give one step of 0.1, from 19.9 to 19.8. The closeness limit is exclusive, so the
    // enemy at exactly 20 turns towards the fish but stays where it is.
    frames(2);
    EXPECT_TRUE(close.isPersonageClose);
    EXPECT_NEAR(close.gameObject().position().z, 19.8f, 1e-4f) << "0.1 per physics tick, from the second tick";
    EXPECT_FALSE(border.isPersonageClose);
    EXPECT_EQ(border.gameObject().position(), Vector3(20, 0, 0));
    EXPECT_NEAR(glm::dot(border.gameObject().forward(), Vector3(-1, 0, 0)), 1.0f, 1e-4f)
        << "it faces the fish whatever the distance";
}

TEST_F(EnemyMovementTest, StopsTurningAndSwimmingWhileTheFishIsInvisible) {
    EnemyMovement& hunter = single({5, 0, 5});
    Movement::isVisible = false;
    frames(3);
    EXPECT_FALSE(hunter.isPersonageClose);
    EXPECT_EQ(hunter.gameObject().position(), Vector3(5, 0, 5));
    // Still the direction it was created with: turning stops too, not just swimming.
    EXPECT_EQ(hunter.gameObject().forward(), Vector3(0, 0, 1));
}

TEST_F(EnemyMovementTest, GoesOnWhilePaused) {
    EnemyMovement& hunter = single({0, 0, 10});
    Global::isPaused = true;
    // The first frame brings no step and the next ten bring 0.1 each: 10 - 10 * 0.1 = 9. Unlike
    // the manager, this component doesn't heed the pause.
    frames(11);
    EXPECT_NEAR(hunter.gameObject().position().z, 9.0f, 1e-4f);
}

TEST_F(EnemyMovementTest, WithoutThePersonageItStopsWithAReportedLine) {
    EnemyMovement& lost = single({0, 0, 10});
    // Undoes what the helper assigned, so the first update meets an empty reference and is
    // reported once for the single frame.
    lost.Personage = nullptr;
    frames(1);
    EXPECT_THAT(stoppedLines("EnemyMovement.update on 'school'"), ::testing::SizeIs(1));
}

}  // namespace
}  // namespace pearlsea_test
