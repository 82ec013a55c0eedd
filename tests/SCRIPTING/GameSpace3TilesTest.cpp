// The floor tiles of GameSpace3: the four arrangements, the tile switch under the fish and the
// arrangement checks of the frame tick.
#include <array>
#include <map>

#include "SCRIPTING/WorldFixture.h"
#include "platform/physics/PhysicsWorld.h"

namespace pearlsea_test {
namespace {

using Cells = std::array<std::pair<int, int>, 5>;  // grid offsets of "Plane2".."Plane6"

// Checks where the six floor tiles lie and which of them is called "Plane", the name that marks
// the tile under the fish. The table here is the tests' own statement of the four layouts, and
// expectLaidOut compares the world with it. Some tests call Set directly; the others place tiles
// or the fish, run a frame and see whether names were swapped or the layout was renewed. Names
// move between tiles, so tests that must follow one tile hold a reference taken before the frame.
Cells arrangement(int set) {
    // Around "Plane" at (0, 0) each layout completes a block of 3 by 2 squares: 1 extends it
    // towards +z, 2 towards -x, 3 towards -z and 4 towards +x. The order inside a row matters, as
    // it assigns squares to tile names.
    static const std::map<int, Cells> table{
        {1, {{{+1, 0}, {+1, +1}, {0, +1}, {-1, +1}, {-1, 0}}}},
        {2, {{{0, -1}, {-1, -1}, {0, +1}, {-1, +1}, {-1, 0}}}},
        {3, {{{+1, 0}, {+1, -1}, {0, -1}, {-1, -1}, {-1, 0}}}},
        {4, {{{+1, 0}, {+1, +1}, {0, +1}, {+1, -1}, {0, -1}}}},
    };
    // Throws for a number outside 1 to 4, so callers must not pass 0, the state before the first
    // Set.
    return table.at(set);
}

class GameSpace3Tiles : public WorldTest {
protected:
    Vector3 at(const std::string& name) { return GameObject::find(name)->position(); }

    // Names are read with t + 1 because entry 0 of kTileNames is "Plane" itself. For set 1 around
    // (300, -600), "Plane2" belongs at (600, -600) and "Plane5" at (0, -300). The height is 0.6
    // whatever the centre's height is.
    void expectLaidOut(int set, Vector3 centre) {
        const Cells cells = arrangement(set);
        for (std::size_t t = 0; t < cells.size(); ++t) {
            const Vector3 p = at(kTileNames[t + 1]);
            EXPECT_FLOAT_EQ(p.x, centre.x + 300.0f * static_cast<float>(cells[t].first)) << kTileNames[t + 1];
            EXPECT_FLOAT_EQ(p.y, 0.6f) << kTileNames[t + 1];
            EXPECT_FLOAT_EQ(p.z, centre.z + 300.0f * static_cast<float>(cells[t].second)) << kTileNames[t + 1];
        }
    }
};

TEST_F(GameSpace3Tiles, EachArrangementLaysTheFiveTilesAroundPlaneWhichStaysPut) {
    GameSpace3& space = floor();
    // The height 0.25 differs from the tiles' 0.6, so the test would notice if Set took over the
    // height of "Plane" or changed it.
    const Vector3 centre{300, 0.25f, -600};
    for (int set = 1; set <= 4; ++set) {
        SCOPED_TRACE(set);
        GameObject::find("Plane")->setPosition(centre);
        space.Set(set);
        EXPECT_EQ(space.set, set);
        expectLaidOut(set, centre);
        EXPECT_EQ(at("Plane"), centre);
    }
}

TEST_F(GameSpace3Tiles, AnArrangementOutsideOneToFourChangesNothing) {
    GameSpace3& space = floor();
    space.Set(2);
    std::vector<Vector3> before;
    for (const auto& name : kTileNames) before.push_back(at(name));
    for (int bad : {0, 5, -1}) {
        space.Set(bad);
        EXPECT_EQ(space.set, 2) << bad;
        for (std::size_t t = 0; t < kTileNames.size(); ++t) EXPECT_EQ(at(kTileNames[t]), before[t]) << bad;
    }
}

struct SwitchCase {
    const char* why;
    // Written straight into the field, without calling Set, so the tiles stay where the test puts
    // them until the frame.
    int setBefore;
    const char* walkedOnto;
    int setAfter;
};

class TileSwitch : public GameSpace3Tiles, public ::testing::WithParamInterface<SwitchCase> {};

// The fish stands at the origin over the tile it walked onto; the old "Plane" lies elsewhere.
TEST_P(TileSwitch, SwapsTheNamesAndMapsTheArrangement) {
    const SwitchCase& c = GetParam();
    GameSpace3& space = floor();
    frame();  // start
    Ref<GameObject> oldPlane = GameObject::find("Plane");
    Ref<GameObject> walked = GameObject::find(c.walkedOnto);
    // Parks all tiles 400 apart, more than their width of 300, and far from the origin, so none of
    // them overlaps another or lies under the fish until one is placed there.
    float far = 3000;
    for (const auto& name : kTileNames) GameObject::find(name)->setPosition({far += 400, 0.6f, 3000});
    oldPlane->setPosition({-300, 0.6f, 600});
    walked->setPosition({0, 0.6f, 0});
    // Holds references, because after the swap a lookup by name would return the other tile of the
    // pair.
    std::vector<std::pair<Ref<GameObject>, Vector3>> before;
    for (const auto& name : kTileNames) before.emplace_back(GameObject::find(name), at(name));
    space.set = c.setBefore;

    frame();

    EXPECT_EQ(walked->name(), "Plane");
    EXPECT_EQ(oldPlane->name(), c.walkedOnto);
    EXPECT_EQ(space.curr_plane, "Plane");
    EXPECT_EQ(space.set, c.setAfter);
    if (c.setAfter == 0) {
        // With set 0 there is no layout to renew, so the swap must leave each tile where it was.
        for (const auto& [tileRef, position] : before) EXPECT_EQ(tileRef->position(), position) << tileRef->name();
    } else {
        expectLaidOut(c.setAfter, {0, 0.6f, 0});
    }
}

// Layouts 1 and 2 survive a switch, while 3 turns into 1 and 4 into 2. The last row covers a
// switch before a layout has been chosen: the names change and set stays 0.
INSTANTIATE_TEST_SUITE_P(GameSpace3, TileSwitch,
                         ::testing::Values(SwitchCase{"set1_stays_1", 1, "Plane2", 1},
                                           SwitchCase{"set2_stays_2", 2, "Plane5", 2},
                                           SwitchCase{"set3_becomes_1", 3, "Plane3", 1},
                                           SwitchCase{"set4_becomes_2", 4, "Plane6", 2},
                                           SwitchCase{"before_the_first_Set_only_names_change", 0, "Plane4", 0}),
                         [](const auto& info) { return std::string(info.param.why); });

TEST_F(GameSpace3Tiles, ARayThatMissesTheTilesOrHitsSomethingElseSwitchesNothing) {
    floor();
    frame();
    struct Case {
        const char* why;
        // A null pointer stands for no tile under the fish; the reference below then stays empty
        // and the name check is skipped.
        const char* underFish;
        bool boulderOnTop;
    };
    const Case cases[] = {
        {"over the tile already named Plane", "Plane", false},
        {"over no collider at all", nullptr, false},
        {"a solid object between the ray's start and the tile", "Plane2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        float far = 3000;
        for (const auto& name : kTileNames) GameObject::find(name)->setPosition({far += 400, 0.6f, 3000});
        Ref<GameObject> under = c.underFish ? GameObject::find(c.underFish) : Ref<GameObject>();
        if (under) under->setPosition({0, 0.6f, 0});
        Ref<GameObject> boulder;
        if (c.boulderOnTop) {
            Engine::CreationBatch batch(*engine);
            // A slab 0.05 thick centred at 0.75 spans 0.725 to 0.775, below the ray's start at 0.8
            // and above the tile at 0.6, so the ray meets it first.
            boulder = object("boulder", "Untagged", {0, 0.75f, 0}).ref();
            boulder->addComponent<platform::BoxCollider>(Vector3(4, 0.05f, 4), false);
        }
        frame();
        if (under) {
            EXPECT_EQ(under->name(), c.underFish);
        }
        // Compares names and not positions: with "Plane" parked beyond 60 the tick may lay the
        // tiles out anew.
        for (const auto& name : kTileNames) EXPECT_TRUE(GameObject::find(name)) << name;
        if (boulder) platform::destroy(boulder);
    }
}

struct ArrangementCheckCase {
    const char* why;
    float planeX;
    float planeZ;
    int setBefore;
    int setAfter;
    bool relaid;  // Set ran in the tick, even when it ended where it began
};

class ArrangementCheck : public GameSpace3Tiles, public ::testing::WithParamInterface<ArrangementCheckCase> {};

// "Plane" drifts with the world; the frame tick re-arranges once its centre is beyond 60.
TEST_P(ArrangementCheck, FollowsWherePlaneLiesRelativeToTheOrigin) {
    // All centres used here are at most 70 from the origin, so "Plane", which reaches 150 each
    // way, is still under the fish and no tile switch interferes.
    const ArrangementCheckCase& c = GetParam();
    GameSpace3& space = floor();
    frame();  // start
    const Vector3 centre{c.planeX, 0.6f, c.planeZ};
    GameObject::find("Plane")->setPosition(centre);
    space.Set(c.setBefore);
    // A marker for a call of Set inside the tick: a new layout fetches "Plane2" back from 5000
    // away, and without one it stays there. This is needed where set ends on its old value.
    const Vector3 displaced{centre.x + 5000, 0.6f, centre.z};
    GameObject::find("Plane2")->setPosition(displaced);
    frame();
    EXPECT_EQ(space.set, c.setAfter);
    EXPECT_EQ(at("Plane"), centre);
    if (c.relaid)
        expectLaidOut(c.setAfter, centre);
    else
        EXPECT_EQ(at("Plane2"), displaced);
}

// The z rows choose 3 beyond +60 and 1 beyond -60, the x rows 2 and 4, and on both axes together
// the x choice stands. The limit itself does not count as beyond, so 60 changes nothing and 61
// does.
INSTANTIATE_TEST_SUITE_P(
    GameSpace3, ArrangementCheck,
    ::testing::Values(ArrangementCheckCase{"near_the_origin_nothing_changes", 0, 0, 1, 1, false},
                      ArrangementCheckCase{"exactly_60_on_both_axes_is_still_near", 60, 60, 4, 4, false},
                      ArrangementCheckCase{"beyond_plus_60_in_z_extends_towards_minus_z", 0, 61, 1, 3, true},
                      ArrangementCheckCase{"beyond_plus_60_in_x_extends_towards_minus_x", 61, 0, 1, 2, true},
                      ArrangementCheckCase{"beyond_minus_60_in_z_extends_towards_plus_z", 0, -61, 3, 1, true},
                      ArrangementCheckCase{"beyond_minus_60_in_x_extends_towards_plus_x", -61, 0, 1, 4, true},
                      ArrangementCheckCase{"beyond_60_on_both_axes_the_x_check_decides", 70, 70, 1, 2, true},
                      ArrangementCheckCase{"and_it_does_so_again_every_tick", 70, 70, 2, 2, true},
                      ArrangementCheckCase{"beyond_minus_60_on_both_axes_ends_in_4", -70, -70, 4, 4, true}),
    [](const auto& info) { return std::string(info.param.why); });

// The tile switch reads the square under the fish from the tiles' layout: it must name the tile
// a downward ray from 0.8 over the tiles meets first, wherever the fish is.
struct UnderFishCase {
    const char* why;
    int set;
    float planeX, planeZ;
    float fishX, fishZ;
    bool pillar;       // a pearl's tall trigger stands over the fish, around the ray's start
    float shiftFromX;  // when not 0: the fish first crosses the shift line here, over "Plane"
};

class TileUnderFish : public GameSpace3Tiles, public ::testing::WithParamInterface<UnderFishCase> {};

// Uses a real ray as the reference and checks that the frame swaps names exactly when that ray
// meets a tile other than "Plane". Layout and fish are placed first, then the ray is cast, and the
// frame comes last, since it can rename and move the tiles.
TEST_P(TileUnderFish, IsTheTileTheRayMeets) {
    const UnderFishCase& c = GetParam();
    GameSpace3& space = floor();
    frame();  // start
    GameObject::find("Plane")->setPosition({c.planeX, 0.6f, c.planeZ});
    space.Set(c.set);
    // In the shift cases "Plane" at -114 reaches 36, so the fish at 35.5 is still over it. Moving
    // the world back by 35.5 puts the centre at -149.5 and the edge at 0.5, which is why 0.6 is
    // past the edge and 0.4 is not.
    if (c.shiftFromX != 0) {
        fish->setPosition({c.shiftFromX, 2, 0});
        frame();
        ASSERT_LT(fish->position().x, 1.0f) << "the world was shifted back";
    }
    fish->setPosition({c.fishX, 2, c.fishZ});
    if (c.pillar) {
        Engine::CreationBatch batch(*engine);
        GameObject& pearl = object("Perl", "Perl", {c.fishX, 3.7f, c.fishZ});
        // The trigger's centre is at 3.7 - 1.2 = 2.5, so with a height of 4.4 it spans 0.3 to 4.7
        // and the ray starts inside it.
        pearl.addComponent<platform::BoxCollider>(Vector3(1.8f, 4.4f, 1.8f), true).center = {0, -1.2f, 0};
    }
    Ref<GameObject> plane = GameObject::find("Plane");
    const auto hit = engine->physics().raycast({c.fishX, 0.8f, c.fishZ}, {0, -1, 0});
    Ref<GameObject> met;
    // Something hit without the tag "plane1" leaves met empty and is treated like a miss: no
    // switch is expected.
    if (hit && hit->objectTag == "plane1") met = hit->collider->gameObject().ref();
    // Copied before the frame, since a switch gives the tile a new name and the old one is what
    // "Plane" should receive.
    const std::string metName = met ? met->name() : "";

    frame();

    if (met && met != plane) {
        EXPECT_EQ(met->name(), "Plane") << "the ray met " << metName;
        EXPECT_EQ(plane->name(), metName);
    } else {
        EXPECT_EQ(plane->name(), "Plane") << "the ray met " << (hit ? hit->objectName : "nothing");
    }
}

// "Plane" covers [planeX - 150, planeX + 150] by [planeZ - 150, planeZ + 150].
INSTANTIATE_TEST_SUITE_P(
    GameSpace3, TileUnderFish,
    ::testing::Values(UnderFishCase{"well_inside_Plane", 1, 0, 0, 10, 10, false, 0},
                      UnderFishCase{"inside_the_neighbour_along_x", 1, -160, 0, 5, 0, false, 0},
                      UnderFishCase{"inside_the_neighbour_along_z", 3, 0, 160, 0, -5, false, 0},
                      UnderFishCase{"a_square_the_arrangement_leaves_empty", 4, 160, 0, 5, 0, false, 0},
                      UnderFishCase{"a_hundredth_inside_Planes_edge", 1, -150.01f, 0, -0.02f, 0, false, 0},
                      UnderFishCase{"a_hundredth_past_the_edge", 1, -150.01f, 0, 0, 0, false, 0},
                      UnderFishCase{"exactly_on_the_edge", 1, -150, 0, 0, 0, false, 0},
                      UnderFishCase{"a_tenth_short_of_the_edge", 1, -150, 0, -0.1f, 0, false, 0},
                      UnderFishCase{"a_tenth_past_the_edge", 1, -150, 0, 0.1f, 0, false, 0},
                      UnderFishCase{"just_past_a_corner_of_four_tiles", 1, -150, -150, 0.2f, 0.2f, false, 0},
                      UnderFishCase{"a_hundredth_from_a_corner", 1, -150, -150, 0.01f, -0.01f, false, 0},
                      UnderFishCase{"under_a_pearls_pillar", 1, -160, 0, 5, 0, true, 0},
                      UnderFishCase{"over_the_next_tile_after_a_world_shift", 1, -114, 0, 0.6f, 0, false, 35.5f},
                      UnderFishCase{"still_over_Plane_after_a_world_shift", 1, -114, 0, 0.4f, 0, false, 35.5f}),
    [](const auto& info) { return std::string(info.param.why); });

}  // namespace
}  // namespace pearlsea_test
