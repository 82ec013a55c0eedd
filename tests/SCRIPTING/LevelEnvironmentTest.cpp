// LevelEnvironment.Init: the set index from LEVEL_CURRENT, fog and skybox, the three copies in
// order, and the first tile arrangement.
#include <cmath>

#include "LevelEnvironment.h"
#include "SCRIPTING/WorldFixture.h"

namespace pearlsea_test {
namespace {

// Builds a LevelEnvironment with five numbered entries in each of its four lists. It sits in the
// persistent scene, so it outlives a reload of the level scene and the same component can serve
// several loads.
class LevelEnvironmentInit : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Engine::CreationBatch batch(*engine);
        GameObject& holder = engine->persistentScene().createObject("LevelEnvironment");
        LevelEnvironment& env = holder.addComponent<LevelEnvironment>();
        environment = env.self<LevelEnvironment>();
        for (int i = 0; i < 5; ++i) {
            const std::string n = std::to_string(i);
            // The x position grows by 10 with each set and z differs by kind, so a copy made from
            // the wrong template would also stand in the wrong place.
            env.Environment.push_back(prefab("Env" + n, {10.0f * i, -1000, 0}));
            env.Enemies.push_back(prefab("School" + n, {10.0f * i, -1000, 50}));
            env.Perls.push_back(prefab("Pearl" + n, {10.0f * i, -1000, 100}));
            auto sky = std::make_shared<platform::Skybox>();
            sky->name = "sky" + n;
            env.skyboxes.push_back(sky);
        }
    }

    // Templates are made among the engine's prefabs and not in the level scene, so they do not add
    // to the object count checked there. The turn of 30 degrees lets a test see that rotation is
    // copied too.
    Ref<GameObject> prefab(const std::string& name, Vector3 at) {
        GameObject& made = engine->prefabs().createObject(name);
        made.setPosition(at);
        made.setEulerAngles({0, 30, 0});
        return made.ref();
    }

    Ref<LevelEnvironment> environment;
};

struct LevelCase {
    const char* why;
    int level;  // INT32_MIN: the key is absent
    std::size_t index;
    int red, green, blue;
};

class EnvironmentIndex : public LevelEnvironmentInit, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(EnvironmentIndex, PicksTheSetFogAndSkyboxOfTheLevelsPlaceInTheCycleOfFive) {
    const LevelCase& c = GetParam();
    // INT32_MIN is only a mark, not a level: the write is skipped so that the key really is
    // absent.
    if (c.level != INT32_MIN) prefs.setInt("LEVEL_CURRENT", c.level);
    GameSpace3& space = floor();
    // The first tile is moved off the origin before Init, so the arrangement checked at the end
    // has to start from where it stands.
    GameObject::find("Plane")->setPosition({20, 0.6f, -40});

    environment->Init();

    const Vector3 fog = engine->renderSettings().fogColor;
    // Fog channels are held as fractions of 1. Multiplying by 255 and rounding gives back the
    // whole numbers of the table without float errors.
    EXPECT_EQ(std::lround(fog.x * 255), c.red);
    EXPECT_EQ(std::lround(fog.y * 255), c.green);
    EXPECT_EQ(std::lround(fog.z * 255), c.blue);
    // Compares pointers, so it must be the very skybox of the list and not one like it.
    EXPECT_EQ(engine->renderSettings().skybox, environment->skyboxes[c.index]);

    // Copies of the set's environment, enemy and pearl templates, in that order, where the
    // templates stand, in the level scene and without a parent.
    const std::string n = std::to_string(c.index);
    std::uint64_t lastSerial = 0;
    for (const auto& [name, original] : {std::pair{"Env" + n, environment->Environment[c.index]},
                                         std::pair{"School" + n, environment->Enemies[c.index]},
                                         std::pair{"Pearl" + n, environment->Perls[c.index]}}) {
        GameObject* copy = scene().findObject(name + "(Clone)");
        ASSERT_NE(copy, nullptr) << name;
        // Serials grow as objects are made, so a rising serial through the loop proves the order
        // environment, enemies, pearls.
        EXPECT_GT(copy->serial(), lastSerial) << name;
        lastSerial = copy->serial();
        EXPECT_EQ(copy->parent(), nullptr);
        EXPECT_EQ(copy->position(), original->position());
        // Angles are compared with a small tolerance, since they may pick up rounding when they
        // are set and read back.
        EXPECT_NEAR(copy->eulerAngles().y, 30, 1e-3f);
    }
    // The exact total of 13 also catches copies too many, which looking up three names would miss.
    EXPECT_EQ(scene().objects().size(), 6 + 4 + 3u) << "tiles, BONUS, sw_s, parent, fish and three copies";

    EXPECT_EQ(space.set, 1);
    // Both values lie 300 beyond the moved tile: 20 + 300 is 320 and -40 + 300 is 260.
    EXPECT_FLOAT_EQ(GameObject::find("Plane3")->position().x, 320);
    EXPECT_FLOAT_EQ(GameObject::find("Plane3")->position().z, 260);
}

// From level 1 on the index is the level less one, modulo five: level 7 gives 6 % 5 = 1 and level
// 19 gives 18 % 5 = 3. Level 0 and negative levels take index 0. Index 4 has its own templates and
// skybox but the fog colour of index 1.
INSTANTIATE_TEST_SUITE_P(LevelEnvironment, EnvironmentIndex,
                         ::testing::Values(LevelCase{"absent_reads_0_index_0", INT32_MIN, 0, 53, 129, 91},
                                           LevelCase{"level_0_index_0", 0, 0, 53, 129, 91},
                                           LevelCase{"negative_index_0", -3, 0, 53, 129, 91},
                                           LevelCase{"level_1_index_0", 1, 0, 53, 129, 91},
                                           LevelCase{"level_2_index_1", 2, 1, 79, 160, 215},
                                           LevelCase{"level_3_index_2", 3, 2, 45, 96, 151},
                                           LevelCase{"level_4_index_3", 4, 3, 3, 144, 136},
                                           LevelCase{"level_5_index_4_fog_as_index_1", 5, 4, 79, 160, 215},
                                           LevelCase{"level_6_index_0_again", 6, 0, 53, 129, 91},
                                           LevelCase{"level_7_index_1", 7, 1, 79, 160, 215},
                                           LevelCase{"level_10_index_4", 10, 4, 79, 160, 215},
                                           LevelCase{"level_19_index_3", 19, 3, 3, 144, 136}),
                         [](const auto& info) { return std::string(info.param.why); });

TEST_F(LevelEnvironmentInit, EachLoadOfTheLevelGetsItsOwnFreshCopies) {
    prefs.setInt("LEVEL_CURRENT", 3);
    for (int load = 0; load < 2; ++load) {
        engine->scenes().loadScene("level");
        // Loading the scene drops the floor along with the old copies, so it is built again before
        // Init, which needs a GameSpace3.
        floor();
        environment->Init();
        std::size_t copies = 0;
        for (const auto& object : scene().objects()) copies += object->name().find("(Clone)") != std::string::npos;
        // Three and not six on the second round: the copies of the first went with their scene.
        EXPECT_EQ(copies, 3u) << "load " << load;
        EXPECT_NE(scene().findObject("Env2(Clone)"), nullptr);
    }
}

TEST_F(LevelEnvironmentInit, AShortListOrAMissingGameSpace3StopsInitWithAClearMessage) {
    prefs.setInt("LEVEL_CURRENT", 5);
    // Level 5 picks index 4, while only entries 0 and 1 are left in this one list. The message
    // names the list, the index and the size.
    environment->Perls.resize(2);
    floor();
    try {
        environment->Init();
        FAIL() << "expected a missing reference";
    } catch (const platform::MissingReference& error) {
        EXPECT_STREQ(error.what(), "LevelEnvironment.Perls has no entry 4 (it has 2)");
    }

    // The fresh scene gets no floor this time, so there is no GameSpace3 in it. Level 1 picks
    // index 0, which the shortened list still has, so Init gets past the lists and stops at the
    // missing component.
    engine->scenes().loadScene("level");
    prefs.setInt("LEVEL_CURRENT", 1);
    try {
        environment->Init();
        FAIL() << "expected a missing reference";
    } catch (const platform::MissingReference& error) {
        EXPECT_STREQ(error.what(), "no GameSpace3 in scene 'level'");
    }
}

}  // namespace
}  // namespace pearlsea_test
