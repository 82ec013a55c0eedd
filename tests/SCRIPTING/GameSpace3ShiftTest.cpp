// The world shift of GameSpace3: when it happens, which strips are filled, what is destroyed (and
// spared by the template-name rule), how everything is moved back, and the reset of the window.
#include <set>

#include "SCRIPTING/WorldFixture.h"

namespace pearlsea_test {
namespace {

// Plants tagged objects at known places, puts the fish beyond the shift line, runs one frame and
// compares what is left with what was there. A table of Planted rows states the expected fate of
// each object; plant turns the rows into objects and keeps their old positions. The sets taken by
// scattered before the frame let madeSince tell new copies from planted ones. Those snapshots must
// therefore be taken after planting and before the frame.
struct Planted {
    // Shown in failure messages through SCOPED_TRACE, not used as a test name, so spaces and
    // punctuation are fine here.
    const char* why;
    const char* tag;
    const char* name;
    float x;
    float z;
    bool destroyed;
};

class GameSpace3Shift : public WorldTest {
protected:
    // The templates are added after the start frame, so copies of them can come only from the
    // frames the tests run themselves, and the planted objects are not mixed with a first batch.
    void SetUp() override {
        WorldTest::SetUp();
        space = &floor();
        frame();  // start: no templates yet, so nothing is scattered
        Engine::CreationBatch batch(*engine);
        templateObject("shark", "enemy_par");
        templateObject("pearl", "perl_par");
        templateObject("rock", "dec_par");
    }

    struct Seen {
        // Tests false once the object has been destroyed, which is how the tests detect
        // destruction without following a dead pointer.
        Ref<GameObject> object;
        Vector3 before;
        // Points into the table given to plant, so that table must outlive the returned list; a
        // temporary table would leave it dangling.
        const Planted* planted;
    };

    std::vector<Seen> plant(const std::vector<Planted>& table) {
        std::vector<Seen> seen;
        for (const Planted& p : table) {
            GameObject& made = object(p.name, p.tag, {p.x, 1, p.z});
            seen.push_back({made.ref(), made.position(), &p});
        }
        return seen;
    }

    // Collects the planted objects too, as they carry the same tags. The pointers serve for
    // comparison by identity and must not be followed after a frame, since that frame may have
    // destroyed their objects.
    std::set<const GameObject*> scattered() {
        std::set<const GameObject*> all;
        for (const char* tag : {"Perl", "decor", "Enemy"})
            for (GameObject* o : tagged(tag)) all.insert(o);
        return all;
    }

    // Pairs each position with the object rather than with its name, because a frame can swap the
    // names of two tiles.
    std::vector<std::pair<Ref<GameObject>, Vector3>> tilePositions() {
        std::vector<std::pair<Ref<GameObject>, Vector3>> tiles;
        for (const auto& name : kTileNames)
            tiles.emplace_back(GameObject::find(name), GameObject::find(name)->position());
        return tiles;
    }

    // Copies made by the last frame: those tagged now that were not there before.
    std::vector<GameObject*> madeSince(const std::set<const GameObject*>& before, const std::string& tag) {
        std::vector<GameObject*> made;
        for (GameObject* o : tagged(tag))
            if (!before.count(o)) made.push_back(o);
        return made;
    }

    // The comparisons are exact on purpose: the window has to be set back to its resting values,
    // and moving the bounds back by the displacement could leave rounding errors.
    void expectWindowAtRest() {
        EXPECT_EQ(space->dx, 0.0f);
        EXPECT_EQ(space->dz, 0.0f);
        EXPECT_EQ(space->x1, -70.0f);
        EXPECT_EQ(space->x2, 70.0f);
        EXPECT_EQ(space->z1, -70.0f);
        EXPECT_EQ(space->z2, 70.0f);
    }

    GameSpace3* space = nullptr;
};

TEST_F(GameSpace3Shift, WithinThirtyFiveOfTheOriginNothingIsCreatedDestroyedOrMoved) {
    const std::vector<Planted> table{{"a pearl far behind", "Perl", "Perl", -69, 69, false},
                                     {"a decoration", "decor", "rock1", 20, -20, false}};
    auto seen = plant(table);
    // The second position has both coordinates exactly at 35 in size, so the shift must need more
    // than 35 and not merely reach it.
    for (Vector3 fishAt : {Vector3{34.9f, 2, -34.9f}, Vector3{-35, 2, 35}}) {
        SCOPED_TRACE(fishAt.x);
        fish->setPosition(fishAt);
        const auto before = scattered();
        frame();
        EXPECT_EQ(scattered(), before);
        EXPECT_EQ(fish->position(), fishAt);
        for (const Seen& s : seen) EXPECT_EQ(s.object->position(), s.before) << s.planted->why;
    }
}

// The fish crosses x = 35 at z = 10.
TEST_F(GameSpace3Shift, CrossingXAt35WithZ10FillsTheXStripDestroysBehindAndMovesTheWorldBack) {
    // With a displacement of (35.5, 10) the limits behind the fish are -70 + 35.5 = -34.5 along x
    // and -70 + 10 = -60 along z, hence the pairs -35 and -34, -61 and -59. Being past one limit
    // is enough. The sparing rule looks at the name alone, against enemy and decoration templates,
    // so a Perl called "rock" stays while one called "pearl" goes.
    const std::vector<Planted> table{
        {"a pearl behind along x", "Perl", "Perl", -35, 0, true},
        {"a pearl just inside along x", "Perl", "Perl", -34, 0, false},
        {"a decoration behind along z", "decor", "rock5-61", 0, -61, true},
        {"a decoration just inside along z", "decor", "rock5-59", 0, -59, false},
        {"an enemy behind along x", "Enemy", "shark-40", -40, 0, true},
        {"an enemy named as its template is spared", "Enemy", "shark", -40, 0, false},
        {"a decoration named as its template is spared", "decor", "rock", 0, -65, false},
        {"a pearl named as a decoration template is spared", "Perl", "rock", -40, 0, false},
        {"a pearl named as the pearl template is not", "Perl", "pearl", -40, 0, true},
        {"behind on both axes: destroyed twice, harmlessly", "Perl", "Perl", -40, -65, true},
        {"an untagged object is neither destroyed nor moved", "Untagged", "stone", -40, -65, false},
    };
    auto seen = plant(table);
    const auto tiles = tilePositions();
    const auto before = scattered();
    const Vector3 crossing{35.5f, 2, 10};
    fish->setPosition(crossing);

    frame();

    for (const Seen& s : seen) {
        SCOPED_TRACE(s.planted->why);
        // An assertion that stops the test, since a wrong fate here makes the position checks
        // below meaningless.
        ASSERT_EQ(!s.object, s.planted->destroyed);
        if (s.object) {
            const bool moves = std::string(s.planted->tag) != "Untagged";
            // The move takes away x and z but leaves the height alone: the spared shark goes from
            // (-40, 0) to (-75.5, -10).
            const Vector3 expected = moves ? s.before - Vector3(crossing.x, 0, crossing.z) : s.before;
            EXPECT_NEAR(s.object->position().x, expected.x, 1e-4f);
            EXPECT_NEAR(s.object->position().z, expected.z, 1e-4f);
        }
    }
    for (const auto& [tileRef, was] : tiles) {
        EXPECT_NEAR(tileRef->position().x, was.x - crossing.x, 1e-3f) << tileRef->name();
        EXPECT_NEAR(tileRef->position().z, was.z - crossing.z, 1e-3f) << tileRef->name();
    }
    EXPECT_NEAR(fish->position().x, 0, 1e-5f);
    EXPECT_NEAR(fish->position().z, 0, 1e-5f);
    expectWindowAtRest();

    // New copies lie only in the x strip [70, 105.5) x [-60, 70) (cell corners plus 2..18), moved
    // back with the rest; the z strip [70, 80) is a single cell wide and gets none.
    const auto pearls = madeSince(before, "Perl");
    const auto decorations = madeSince(before, "decor");
    EXPECT_GT(pearls.size(), 0u);
    EXPECT_LE(pearls.size(), 16u);
    EXPECT_LE(decorations.size(), 5u);
    for (const auto* kind : {&pearls, &decorations}) {
        for (const GameObject* copy : *kind) {
            // Adds the displacement back, so the bounds can be read in coordinates before the
            // move. Cell corners run over 70 and 90 in x and from -60 to 60 in z; with offsets of
            // 2 to 18 that gives 72 to 108 and -58 to 78.
            const Vector3 p = copy->position() + Vector3(crossing.x, 0, crossing.z);
            EXPECT_GE(p.x, 72 - 1e-3f) << copy->name();
            EXPECT_LE(p.x, 108 + 1e-3f) << copy->name();
            EXPECT_GE(p.z, -58 - 1e-3f) << copy->name();
            EXPECT_LE(p.z, 78 + 1e-3f) << copy->name();
        }
    }
    // Two enemies were about, so one school comes, into the first cell of side 100 at (70, -60).
    const auto enemies = madeSince(before, "Enemy");
    ASSERT_EQ(enemies.size(), 1u);
    const Vector3 e = enemies[0]->position() + Vector3(crossing.x, 0, crossing.z);
    // Offsets scale with the side, so in a cell of 100 they run from 10 to 90: x from 70 + 10 to
    // 70 + 90, z from -60 + 10 to -60 + 90.
    EXPECT_GE(e.x, 80 - 1e-3f);
    EXPECT_LE(e.x, 160 + 1e-3f);
    EXPECT_GE(e.z, -50 - 1e-3f);
    EXPECT_LE(e.z, 30 + 1e-3f);
    EXPECT_FLOAT_EQ(e.y, 2.7f);
    // The object behind on both axes meets the destruction twice, and neither that nor anything
    // else in the shift may end in a scene report.
    EXPECT_FALSE(logged("SCENE:"));
}

// The fish leaves through z only, at x = 0 exactly.
TEST_F(GameSpace3Shift, AShiftWithDxExactlyZeroHasAnEmptyXStripAndDestroysNothingAlongX) {
    // Here dz = -40, so behind means above 70 - 40 = 30 in z, and 31 goes while 29 stays. The rows
    // at -300 and 100 lie far outside the square in x, so they survive only if the x test is left
    // out altogether when dx is 0.
    const std::vector<Planted> table{
        {"far towards -x: a dx >= 0 slip would destroy it", "Perl", "Perl", -300, 0, false},
        {"towards +x: a dx <= 0 slip would destroy it", "decor", "rock100", 100, 0, false},
        {"behind along z", "Perl", "Perl", 0, 31, true},
        {"just inside along z", "Perl", "Perl", 0, 29, false},
    };
    auto seen = plant(table);
    const auto before = scattered();
    const Vector3 leaving{0, 2, -40};
    fish->setPosition(leaving);

    frame();

    for (const Seen& s : seen) {
        SCOPED_TRACE(s.planted->why);
        ASSERT_EQ(!s.object, s.planted->destroyed);
        if (s.object) {
            EXPECT_FLOAT_EQ(s.object->position().x, s.before.x);
            EXPECT_FLOAT_EQ(s.object->position().z, s.before.z + 40);
        }
    }
    expectWindowAtRest();
    // Only the z strip [-110, -70) over x [-70, 70) is filled; with dx = 0 the copies lie on the
    // -z side of their cell corners (-110 and -90).
    const auto pearls = madeSince(before, "Perl");
    EXPECT_GT(pearls.size(), 0u);
    for (const GameObject* copy : pearls) {
        // Undoes the move of +40 in z. The corners -110 and -90 with offsets of -18 to -2 give
        // -128 to -92, while x keeps positive offsets, from -70 + 2 to 50 + 18.
        const Vector3 p = copy->position() - Vector3(0, 0, 40);
        EXPECT_GE(p.x, -68 - 1e-3f);
        EXPECT_LE(p.x, 68 + 1e-3f);
        EXPECT_GE(p.z, -128 - 1e-3f);
        EXPECT_LE(p.z, -92 + 1e-3f);
    }
}

}  // namespace
}  // namespace pearlsea_test
