// The start of GameSpace3: the window, the height probe, "sw_s" and the Graphics preference, the
// random headings, and the first batch over the whole square.
#include <cmath>

#include "SCRIPTING/WorldFixture.h"
#include "platform/physics/PhysicsWorld.h"

namespace pearlsea_test {
namespace {

// Runs the first frame of a GameSpace3 in prepared worlds and checks what its start leaves behind.
// Preferences, templates, enemies and the sea bed have to be in place before that frame, because
// the start reads them there; references to objects that may vanish are taken before it as well.
// Tests of random results call restart and repeat the start in a fresh world, then check bounds on
// each run or a total over all runs.
class GameSpace3Start : public WorldTest {
protected:
    void templates() {
        templateObject("shark", "enemy_par");
        templateObject("pearl", "perl_par");
        templateObject("rock", "dec_par");
    }

    float heading(const GameObject& object) { return object.eulerAngles().y; }
};

TEST_F(GameSpace3Start, SetsTheWindowToTheSquareAroundTheOrigin) {
    GameSpace3& space = floor();
    frame();
    EXPECT_EQ(space.x11, 70.0f);
    EXPECT_EQ(space.x1, -70.0f);
    EXPECT_EQ(space.x2, 70.0f);
    EXPECT_EQ(space.z1, -70.0f);
    EXPECT_EQ(space.z2, 70.0f);
    // Expected to be false after the start, unlike the field of the same name in GameSpace2, whose
    // test expects true.
    EXPECT_FALSE(space.startset);
}

struct GraphicsCase {
    const char* why;
    int graphics;  // -1: the key is absent
    bool swsStays;
};

class GraphicsSetting : public GameSpace3Start, public ::testing::WithParamInterface<GraphicsCase> {};

TEST_P(GraphicsSetting, RemovesSwsOnlyForGraphicsOne) {
    if (GetParam().graphics >= 0) prefs.setInt("Graphics", GetParam().graphics);
    floor();
    // Taken before the frame, so the reference follows this very object and turns false if the
    // start destroys it.
    Ref<GameObject> sws = GameObject::find("sw_s");
    frame();
    EXPECT_EQ(static_cast<bool>(sws), GetParam().swsStays);
}

INSTANTIATE_TEST_SUITE_P(GameSpace3, GraphicsSetting,
                         ::testing::Values(GraphicsCase{"absent", -1, true}, GraphicsCase{"zero", 0, true},
                                           GraphicsCase{"one", 1, false}, GraphicsCase{"two", 2, true}),
                         [](const auto& info) { return std::string(info.param.why); });

struct HeightCase {
    const char* why;
    bool tileUnderFish;
    bool seaBed;
    // Expected TerrY. The bed is a box 1 high centred at -2.5, so its top is at -2; 10000 is
    // recorded when the ray meets something else first, and 0 is the untouched value when it meets
    // nothing.
    float terrY;
};

class HeightProbe : public GameSpace3Start, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(HeightProbe, RecordsTheSeaBedHeightOnlyWhenTheRayMeetsGround2First) {
    const HeightCase& c = GetParam();
    GameSpace3& space = floor();
    // Moves the tile 3000 away from the fish, so the ray can pass the tile level and reach the bed
    // or nothing at all.
    if (!c.tileUnderFish) GameObject::find("Plane")->setPosition({-3000, 0.6f, 0});
    if (c.seaBed) {
        Engine::CreationBatch batch(*engine);
        object("ground2", "Untagged", {0, -2.5f, 0}).addComponent<platform::BoxCollider>(Vector3(900, 1, 900), false);
    }
    frame();
    EXPECT_FLOAT_EQ(space.TerrY, c.terrY);
}

INSTANTIATE_TEST_SUITE_P(GameSpace3, HeightProbe,
                         ::testing::Values(HeightCase{"sea_bed_first", false, true, -2.0f},
                                           HeightCase{"a_tile_above_the_sea_bed", true, true, 10000.0f},
                                           HeightCase{"nothing_below_keeps_the_old_value", false, false, 0.0f}),
                         [](const auto& info) { return std::string(info.param.why); });

TEST_F(GameSpace3Start, TurnsTheFishAndBonusToWholeDegreeHeadingsAboutTheirUpAxes) {
    bool headingsDiffered = false;
    // Two independent whole-degree draws can coincide, so one run proves little; a single
    // differing pair among the ten is enough.
    for (int run = 0; run < 10; ++run) {
        restart();
        floor();
        Ref<GameObject> bonus = GameObject::find("BONUS");
        frame();
        for (const GameObject* turned : {fish.get(), bonus.get()}) {
            const Vector3 angles = turned->eulerAngles();
            // Compares with 0 across the wrap at 360: an angle of 359.9999 becomes 360.4999 and
            // then 0.4999, close to 0.5, where a plain comparison with 0 would fail.
            EXPECT_NEAR(std::fmod(angles.x + 0.5f, 360.0f), 0.5f, 1e-3f);
            EXPECT_NEAR(std::fmod(angles.z + 0.5f, 360.0f), 0.5f, 1e-3f);
            EXPECT_NEAR(angles.y, std::round(angles.y), 2e-3f);
        }
        // Headings are whole degrees, so two different draws are at least 1 apart, and 0.5
        // separates that from rounding.
        headingsDiffered |= std::fabs(heading(*fish) - heading(*bonus)) > 0.5f;
    }
    EXPECT_TRUE(headingsDiffered) << "the fish and BONUS get independent draws";
}

// The first batch with one template of each kind and no enemy yet, over many starts.
TEST_F(GameSpace3Start, TheFirstBatchFillsTheWholeSquare) {
    constexpr int kRuns = 40;
    // Summed over all runs, because a single batch may be small by chance. About 15 per run gives
    // some 600, and the limit below is 40 * 13 = 520.
    int pearlsSeen = 0;
    for (int run = 0; run < kRuns; ++run) {
        restart();
        floor();
        templates();
        frame();

        const auto pearls = tagged("Perl");
        EXPECT_LE(pearls.size(), 16u);
        pearlsSeen += static_cast<int>(pearls.size());
        for (const GameObject* pearl : pearls) {
            EXPECT_EQ(pearl->name(), "Perl");
            EXPECT_FLOAT_EQ(pearl->position().y, 3.7f);
            // Inside its cell of 20 from the corner at -70: 2 to 18 past a corner.
            const float intoX = std::fmod(pearl->position().x + 70, 20.0f);
            // Adding 70 makes the coordinate count from the first corner and keeps it positive, as
            // fmod needs: z = -33 gives 37, which is 17 into its cell.
            const float intoZ = std::fmod(pearl->position().z + 70, 20.0f);
            EXPECT_GE(intoX, 2 - 1e-3f);
            EXPECT_LE(intoX, 18 + 1e-3f);
            EXPECT_GE(intoZ, 2 - 1e-3f);
            EXPECT_LE(intoZ, 18 + 1e-3f);
        }
        const auto decorations = tagged("decor");
        EXPECT_LE(decorations.size(), 5u);
        for (const GameObject* decoration : decorations) {
            EXPECT_FLOAT_EQ(decoration->position().y, 0.7f);
            EXPECT_GE(decoration->localScale().x, 1.0f);
            EXPECT_LE(decoration->localScale().x, 2.0f);
        }
        const auto enemies = tagged("Enemy");
        // Exactly one, not at most one: with a side of 100 the cell chance is min(1, 2 / 1.96) =
        // 1, so the first cell is certain to be chosen and the limit of one ends the call.
        ASSERT_EQ(enemies.size(), 1u);
        const Vector3 school = enemies[0]->position();
        EXPECT_FLOAT_EQ(school.y, 2.7f);
        for (float c : {school.x, school.z}) {
            // The first cell has its corner at (-70, -70) and offsets of 10 to 90, so both
            // coordinates run from -60 to 20.
            EXPECT_GE(c, -60 - 1e-3f);
            EXPECT_LE(c, 20 + 1e-3f);
        }
        EXPECT_GE(enemies[0]->localScale().x, 0.8f);
        EXPECT_LE(enemies[0]->localScale().x, 1.5f);
    }
    // min(Binomial(49, 17/49), 16) averages about 15.
    EXPECT_GT(pearlsSeen, kRuns * 13);
}

struct EnemyLimitCase {
    const char* why;
    int enemiesAbout;
    // Schools the start should add to those already there. Both cases end with three enemies, 2 +
    // 1 and 3 + 0.
    std::size_t newSchools;
};

class EnemyLimit : public GameSpace3Start, public ::testing::WithParamInterface<EnemyLimitCase> {};

TEST_P(EnemyLimit, ThreeActiveEnemiesStopNewSchoolsButNotPearlsOrDecorations) {
    floor();
    templates();
    // These carry the tag Enemy but not the name of the template "shark", so they stand for
    // schools already swimming, not for templates.
    for (int i = 0; i < GetParam().enemiesAbout; ++i) object("school" + std::to_string(i), "Enemy", {0, 2.7f, -60});
    frame();
    EXPECT_EQ(tagged("Enemy").size(), GetParam().enemiesAbout + GetParam().newSchools);
    EXPECT_GT(tagged("Perl").size(), 0u);
    EXPECT_GT(tagged("decor").size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(GameSpace3, EnemyLimit,
                         ::testing::Values(EnemyLimitCase{"two_about_one_more_comes", 2, 1},
                                           EnemyLimitCase{"three_about_none_comes", 3, 0}),
                         [](const auto& info) { return std::string(info.param.why); });

TEST_F(GameSpace3Start, WithoutBonusTheStartStopsThereAndIsReportedWhileFramesGoOn) {
    floor();
    templates();
    // Removed before the first frame, so the start fails when it looks for the object.
    platform::destroy(*GameObject::find("BONUS"));
    frame();
    // The second frame shows that a stopped start does not end the frame loop.
    frame();
    EXPECT_TRUE(
        engine->console().contains("SCENE: GameSpace3.start on 'Player' stopped: no active object named 'BONUS'"));
    // Templates exist, yet there are no pearls: the search for BONUS comes before the first batch,
    // and nothing after it in the start may run.
    EXPECT_TRUE(tagged("Perl").empty());
}

}  // namespace
}  // namespace pearlsea_test
