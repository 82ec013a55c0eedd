// The world content: the level scene's tiles, sea bed, "BONUS", "sw_s" and scatterer, the five
// environment sets with their templates, and a level loaded with each set.
#include <set>

#include "GameSpace3.h"
#include "Spoil.h"
#include "content/EnvironmentLook.h"
#include "decor.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Color.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "scenes/WorldSceneFixture.h"

namespace pearlsea_test {
namespace {

// Names of the six floor tiles. Two tests look each of them up with GameObject::find, so the
// entries must match the object names in the level scene exactly.
const char* const kTiles[] = {"Plane", "Plane2", "Plane3", "Plane4", "Plane5", "Plane6"};

// Goes through every collider on the object instead of taking the first, so a trigger is still
// found when another collider sits beside it. An object without colliders gives false.
bool hasTrigger(const GameObject& object) {
    for (auto* collider : object.getComponents<platform::Collider>())
        if (collider->isTrigger) return true;
    return false;
}

// loadLevel also runs the first frame, so what is checked here is the scene after its starts, not
// as it was freshly built.
TEST_F(WorldScene, TheLevelSceneHoldsTheTilesSeaBedBonusSwsAndTheScattererOnTheFish) {
    loadLevel(1);
    for (const char* name : kTiles) {
        SCOPED_TRACE(name);
        Ref<GameObject> tile = GameObject::find(name);
        ASSERT_TRUE(tile);
        // The ray tests compare their hits with this same tag, so a tile under another tag would
        // count there as no tile at all.
        EXPECT_EQ(tile->tag(), "plane1");
        const auto* collider = tile->getComponent<platform::BoxCollider>();
        ASSERT_NE(collider, nullptr) << "the collider is on the tile itself";
        EXPECT_FALSE(collider->isTrigger);
        EXPECT_FLOAT_EQ(collider->size.x, 300);
        EXPECT_FLOAT_EQ(collider->size.z, 300);
        EXPECT_FLOAT_EQ(tile->position().y, 0.6f);
    }
    ASSERT_TRUE(GameObject::find("ground2"));
    EXPECT_NE(GameObject::find("ground2")->getComponent<platform::Collider>(), nullptr);
    EXPECT_TRUE(GameObject::find("BONUS"));
    EXPECT_TRUE(GameObject::find("sw_s"));

    // The scatterer is a component of the fish itself, which loadLevel finds anew as "Player"
    // after each load.
    auto* space = fish->getComponent<GameSpace3>();
    ASSERT_NE(space, nullptr);
    ASSERT_TRUE(space->objParent);
    EXPECT_EQ(space->objParent->tag(), "Untagged") << "a tagged parent would move its copies twice";
    // Level 1 gives 1 here, while the environment lists are indexed from 0 for the same level, as
    // the first SetCase shows.
    EXPECT_EQ(space->set, 1);
    // The offset equals the collider size checked above, so Plane3 lies one tile size away from
    // Plane along x and also along z, diagonally from it.
    EXPECT_FLOAT_EQ(GameObject::find("Plane3")->position().x - GameObject::find("Plane")->position().x, 300);
    EXPECT_FLOAT_EQ(GameObject::find("Plane3")->position().z - GameObject::find("Plane")->position().z, 300);
}

// What a place draws is made when it is first played: the other sets stay empty, and playing a set
// again finds its decorations made already (a second set of them would be scattered too).
TEST_F(WorldScene, OnlyThePlayedSetsHaveTheirDecorationsMade) {
    // Takes the child count of every set in list order, so that two moments can be compared as
    // whole vectors.
    const auto childCounts = [&] {
        std::vector<std::size_t> counts;
        for (const auto& set : environment->Environment) counts.push_back(set->childCount());
        return counts;
    };
    // SetUp has built the environment but loaded no level yet, so all five sets must still be
    // empty.
    EXPECT_EQ(childCounts(), std::vector<std::size_t>(5, 0u));
    loadLevel(2);
    const std::vector<std::size_t> afterOne = childCounts();
    // Level 2 plays index 1, the one set that may have gained children; the loop below holds the
    // other four at zero.
    EXPECT_GE(afterOne[1], 2u);
    for (std::size_t i : {0u, 2u, 3u, 4u}) EXPECT_EQ(afterOne[i], 0u) << "set " << i;
    loadLevel(7);  // set 1 again
    // Comparing whole vectors catches both a second batch of decorations in index 1 and children
    // appearing in a set that was not played.
    EXPECT_EQ(childCounts(), afterOne);
    loadLevel(4);
    EXPECT_GE(childCounts()[3], 2u);
}

// Both rays start at y 0.8, just above the tiles at 0.6, and point straight down. Whatever they
// meet first is the hit, so a copy that the ray could strike would be reported in place of the
// tile.
TEST_F(WorldScene, TheRayOfTheTileSwitchReachesTheTileThroughTheFishAndTheScatteredObjects) {
    loadLevel(2);
    for (int i = 0; i < 30; ++i) frame();  // decorations settle their overlaps
    const Vector3 at = fish->position();
    const auto hit = engine->physics().raycast({at.x, 0.8f, at.z}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->objectTag, "plane1");
    // And from every copy's own spot, so that swimming over it never hides the tile.
    for (const char* tag : {"Perl", "decor", "Enemy"}) {
        for (GameObject* copy : tagged(tag)) {
            const Vector3 p = copy->position();
            const auto below = engine->physics().raycast({p.x, 0.8f, p.z}, {0, -1, 0});
            ASSERT_TRUE(below) << copy->name();
            EXPECT_EQ(below->objectTag, "plane1") << copy->name() << " hides the tile as " << below->objectName;
        }
    }
}

TEST_F(WorldScene, EverySetHasDecorationEnemyAndPearlTemplatesAndItsOwnSkybox) {
    // These sizes are asserted, not just expected, because the loop below indexes all four lists
    // with the same i.
    ASSERT_EQ(environment->Environment.size(), 5u);
    ASSERT_EQ(environment->Enemies.size(), 5u);
    ASSERT_EQ(environment->Perls.size(), 5u);
    ASSERT_EQ(environment->skyboxes.size(), 5u);
    // These two live outside the loop to compare the sets with each other; the names set inside it
    // starts empty for each set, so two sets may share a decoration name but one set may not
    // repeat it.
    std::set<std::string> looks, skyboxNames;
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(environment->prepareSet);
        environment->prepareSet(static_cast<int>(i));  // a set's decorations are made when it is first played
        const GameObject& set = *environment->Environment[i];
        ASSERT_GE(set.childCount(), 2u);
        std::set<std::string> names;
        std::string look;  // what the set scatters, and in which colours
        for (const GameObject* decoration : set.children()) {
            EXPECT_EQ(decoration->tag(), "dec_par");
            EXPECT_NE(decoration->getComponent<decor>(), nullptr);
            EXPECT_TRUE(hasTrigger(*decoration));
            const auto* renderer = decoration->getComponent<platform::Renderer>();
            ASSERT_NE(renderer, nullptr);
            EXPECT_TRUE(names.insert(decoration->name()).second) << decoration->name() << " twice in one set";
            // The weights 1, 2 and 4 keep swapped channels apart: a tint of (0.5, 0.25, 1) gives
            // 0.5 + 0.5 + 4 = 5, while (0.25, 0.5, 1) gives 5.25. Sets may therefore scatter
            // equally named decorations as long as their tints tell them apart.
            const Vector3 tint = renderer->material->color;
            look += decoration->name() + "/" + std::to_string(tint.x + 2 * tint.y + 4 * tint.z) + " ";
        }
        EXPECT_TRUE(looks.insert(look).second) << "set " << i << " looks like another: " << look;
        const GameObject& school = *environment->Enemies[i];
        EXPECT_EQ(school.tag(), "enemy_par");
        EXPECT_TRUE(hasTrigger(school));
        const GameObject& pearl = *environment->Perls[i];
        EXPECT_EQ(pearl.tag(), "perl_par");
        EXPECT_TRUE(hasTrigger(pearl));
        EXPECT_NE(pearl.getComponent<platform::Renderer>(), nullptr);
        EXPECT_NE(pearl.getComponent<platform::AudioSource>(), nullptr);
        const auto* spoil = pearl.getComponent<Spoil>();
        ASSERT_NE(spoil, nullptr);
        EXPECT_TRUE(spoil->PerlSound);
        EXPECT_EQ(spoil->materials.size(), 5u);
        ASSERT_GE(spoil->particleEffect.size(), 1u);
        for (const auto& effect : spoil->particleEffect) {
            ASSERT_TRUE(effect);
            EXPECT_EQ(effect->localPosition(), Vector3(0)) << "an effect is copied under the pearl at its local place";
        }
        ASSERT_TRUE(environment->skyboxes[i]);
        skyboxNames.insert(environment->skyboxes[i]->name);
    }
    // The set drops duplicates, so two environment sets whose skyboxes share a name would leave
    // only four here.
    EXPECT_EQ(skyboxNames.size(), 5u);
}

// One row of the table below: the level number to load, the index counted from 0 that it must play
// in the environment lists, and the fog colour as an HTML string.
struct SetCase {
    int level;
    std::size_t index;
    const char* fog;
};

class EnvironmentSet : public WorldScene, public ::testing::WithParamInterface<SetCase> {};

// A level is played in its set: its fog, its skybox, and copies of its own templates only.
TEST_P(EnvironmentSet, ALevelShowsTheFogAndContentOfItsSet) {
    const SetCase& c = GetParam();
    loadLevel(c.level);
    // The parse result is optional and is asserted first, so a mistyped colour in the table stops
    // the test before it is dereferenced.
    const auto fog = platform::parseHtmlColor(c.fog);
    ASSERT_TRUE(fog);
    EXPECT_EQ(engine->renderSettings().fogColor, fog->rgb());
    // This compares references, so the level must show the very skybox held in the list.
    EXPECT_EQ(engine->renderSettings().skybox, environment->skyboxes[c.index]);
    for (const char* tile : kTiles) {
        // The renderer is looked for on the tile's first child, whereas the collider sits on the
        // tile itself.
        const auto* sand = GameObject::find(tile)->child(0).getComponent<platform::Renderer>();
        ASSERT_NE(sand, nullptr);
        EXPECT_EQ(sand->material->color, content::environmentLook(static_cast<int>(c.index)).floorTint) << tile;
    }

    std::set<std::string> ownDecorations;
    for (const GameObject* decoration : environment->Environment[c.index]->children())
        ownDecorations.insert(decoration->name());
    const auto decorations = tagged("decor");
    ASSERT_FALSE(decorations.empty());
    for (const GameObject* copy : decorations) {
        bool fromOwnSet = false;
        // Calling rfind with position 0 tests only for a prefix, so a copy named after its
        // template with "(Clone)" added still matches. One matching template is enough.
        for (const auto& name : ownDecorations) fromOwnSet |= copy->name().rfind(name, 0) == 0;
        EXPECT_TRUE(fromOwnSet) << copy->name();
    }
    const auto pearls = tagged("Perl");
    ASSERT_FALSE(pearls.empty());
    for (const GameObject* pearl : pearls)
        EXPECT_EQ(pearl->getComponent<platform::Renderer>()->material->color,
                  content::environmentLook(static_cast<int>(c.index)).pearlTint);
    ASSERT_EQ(tagged("Enemy").size(), 1u) << "one school per enemy template at start";
    EXPECT_EQ(tagged("enemy_par").front()->name(), environment->Enemies[c.index]->name() + "(Clone)");
    EXPECT_EQ(tagged("perl_par").front()->name(), environment->Perls[c.index]->name() + "(Clone)");
    // The result is 0 only when a line begins with "SCENE:", so such text further along a line
    // does not fail the test.
    for (const auto& line : engine->console().history()) EXPECT_NE(line.rfind("SCENE:", 0), 0u) << line;
}

// Levels 1 to 5 cover each index once and level 6 wraps round to index 0. Levels 2 and 5 share a
// fog colour, so it takes the other checks to tell their sets apart.
INSTANTIATE_TEST_SUITE_P(World, EnvironmentSet,
                         ::testing::Values(SetCase{1, 0, "#35815B"}, SetCase{2, 1, "#4FA0D7"}, SetCase{3, 2, "#2D6097"},
                                           SetCase{4, 3, "#039088"}, SetCase{5, 4, "#4FA0D7"},
                                           SetCase{6, 0, "#35815B"}),
                         [](const auto& info) { return "level_" + std::to_string(info.param.level); });

// SetUp has already built one environment, so the count taken first includes its templates. The
// second build must add no prefab, and the last check compares addresses to show that both
// environments hold the same set object.
TEST_F(WorldScene, ASecondFrontEndReusesTheTemplatesOfTheFirst) {
    const std::size_t prefabsBefore = engine->prefabs().objects().size();
    Engine::CreationBatch batch(*engine);
    GameObject& canvas = engine->persistentScene().createObject("Canvas");
    LevelEnvironment& second = scenes::buildLevelEnvironment(engine->persistentScene(), canvas);
    EXPECT_EQ(engine->prefabs().objects().size(), prefabsBefore);
    EXPECT_EQ(second.Environment[3].get(), environment->Environment[3].get());
}

}  // namespace
}  // namespace pearlsea_test
