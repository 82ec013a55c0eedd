#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/EngineFixture.h"

using ::testing::ElementsAre;

namespace pearlsea_test {
namespace {

using platform::BoxCollider;
using platform::SphereCollider;
using platform::Vector3;

class PhysicsTest : public EngineTest {
protected:
    // The base comes first, as it makes the engine whose clock is set here. The tick is as long as
    // the default frame of frames(), so a count of frames is also a count of physics steps.
    void SetUp() override {
        EngineTest::SetUp();
        engine->clock().setFixedDeltaTime(1.0f / 60.0f);  // one tick per frame
    }

public:
    using EngineTest::SetUp;
    using EngineTest::TearDown;
    GameObject& body(const std::string& label, Vector3 at, bool trigger) { return bodyIn(scene(), label, at, trigger); }
    // Makes a sphere of radius 0.5 with a probe, so two such bodies touch when their centres are
    // less than 1 apart. The batch covers the whole making and ends on return. Public, like
    // contacts(), because swimThroughShifts calls it from outside the fixture.
    GameObject& bodyIn(platform::Scene& in, const std::string& label, Vector3 at, bool trigger) {
        Engine::CreationBatch batch(*engine);
        GameObject& o = in.createObject(label);
        o.setPosition(at);
        o.addComponent<Probe>().label = label;
        o.addComponent<SphereCollider>(0.5f, trigger);
        return o;
    }
    // Empties the whole journal and keeps only enter and stay lines, so each call tells what
    // happened since the one before. The other callbacks' lines are dropped.
    std::vector<std::string> contacts() {
        std::vector<std::string> found;
        for (const auto& line : taken())
            if (line.ends_with(".enter") || line.ends_with(".stay")) found.push_back(line);
        return found;
    }
};

TEST_F(PhysicsTest, TriggerReportsEnterThenStayToBothObjects) {
    GameObject& fish = body("fish", {0, 0, 0}, true);
    body("pearl", {5, 0, 0}, true);
    frames(1);
    EXPECT_TRUE(contacts().empty());
    // Now 0.5 from the pearl, well within the 1 at which they touch; before it was 5.
    fish.setPosition({4.5f, 0, 0});  // moved objects are followed every tick
    frames(1);
    EXPECT_THAT(contacts(), ElementsAre("fish.enter", "pearl.enter"));
    frames(1);
    EXPECT_THAT(contacts(), ElementsAre("fish.stay", "pearl.stay"));
    fish.setPosition({-10, 0, 0});
    frames(1);
    EXPECT_TRUE(contacts().empty());
}

// The two rocks are 0.2 apart and overlap deeply, but neither is a trigger, so nothing is
// reported.
TEST_F(PhysicsTest, SolidsMeetOnlyTriggers) {
    body("rock1", {0, 0, 0}, false);
    body("rock2", {0.2f, 0, 0}, false);
    frames(2);
    EXPECT_TRUE(contacts().empty());
}

// Past the pooled pairs the world takes memory from the heap: every pair is still found.
TEST_F(PhysicsTest, MorePairsThanThePoolsHoldAreAllReported) {
    // Each rock makes one pair with the fish, so this many pairs surely overflow the pool. At
    // 0.001 apart the rocks all stay within reach of the fish as long as there are fewer than
    // 1000.
    const int rocks = 2 * platform::PhysicsWorld::kPooledPairs + 10;
    for (int i = 0; i < rocks; ++i) body("rock", {0.001f * static_cast<float>(i), 0, 0}, false);
    body("fish", {0, 0, 0}, true);
    frames(1);
    std::size_t fishEnters = 0, rockEnters = 0;
    for (const std::string& line : contacts()) {
        // The comparison adds 1 when it is true and 0 when it is not.
        fishEnters += line == "fish.enter";
        rockEnters += line == "rock.enter";
    }
    EXPECT_EQ(fishEnters, static_cast<std::size_t>(rocks));
    EXPECT_EQ(rockEnters, static_cast<std::size_t>(rocks));
    frames(1);
    EXPECT_EQ(contacts().size(), static_cast<std::size_t>(2 * rocks));  // all stay
}

TEST_F(PhysicsTest, InactiveAndDestroyedCollidersLeaveTheWorld) {
    GameObject& a = body("a", {0, 0, 0}, true);
    GameObject& b = body("b", {0.3f, 0, 0}, true);
    // Switched off before the first frame, so although the two overlap they have not met yet.
    b.setActive(false);
    frames(1);
    EXPECT_TRUE(contacts().empty());
    b.setActive(true);
    frames(1);
    EXPECT_THAT(contacts(), ElementsAre("a.enter", "b.enter")) << "re-entry after being away";
    platform::destroy(a);
    frames(2);
    // Only b's body is left.
    EXPECT_EQ(engine->physics().bodyCount(), 1u);
}

TEST_F(PhysicsTest, DownwardRayFindsTheFirstColliderWithItsNameAndTag) {
    GameObject& tile = scene().createObject("Plane3");
    tile.setTag("plane1");
    tile.setPosition({300, 0.5f, 0});
    tile.addComponent<BoxCollider>(Vector3(300, 0.2f, 300));
    GameObject& bed = scene().createObject("ground2");
    bed.setPosition({0, -5, 0});
    bed.addComponent<BoxCollider>(Vector3(2000, 1, 2000));

    // The tile's top is at 0.5 + 0.1 = 0.6, just under the start of the ray. It reaches from 150
    // to 450 in x, so the next ray, at x = 0, passes it and meets the bed's top at -5 + 0.5 =
    // -4.5. The last ray is beyond the bed's edge at 1000.
    auto hit = engine->physics().raycast({310, 0.8f, 10}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->objectName, "Plane3");
    EXPECT_EQ(hit->objectTag, "plane1");
    EXPECT_NEAR(hit->point.y, 0.6f, 1e-4f);
    auto below = engine->physics().raycast({0, 1000, 0}, {0, -1, 0});
    ASSERT_TRUE(below);
    EXPECT_EQ(below->objectName, "ground2");
    EXPECT_NEAR(below->point.y, -4.5f, 1e-3f);
    EXPECT_FALSE(engine->physics().raycast({5000, 10, 0}, {0, -1, 0}));
}

TEST_F(PhysicsTest, CollidersFollowTheObjectsAboveThemBetweenRays) {
    GameObject& holder = scene().createObject("holder");
    GameObject& box = scene().createObject("box", &holder);
    box.addComponent<BoxCollider>(Vector3(2, 2, 2));
    // Shows that the ray meets the box at first; otherwise the miss after the move would prove
    // nothing.
    ASSERT_TRUE(engine->physics().raycast({0, 10, 0}, {0, -1, 0}));
    // No frame runs between the move and the ray: the ray itself must take up the new place of the
    // parent.
    holder.setPosition({50, 0, 0});
    EXPECT_FALSE(engine->physics().raycast({0, 10, 0}, {0, -1, 0})) << "the box went with its holder";
    auto hit = engine->physics().raycast({50, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-4f);
    // The box is 2 high, so its top goes from 1 to 3 when the holder is stretched threefold.
    holder.setLocalScale({1, 3, 1});
    hit = engine->physics().raycast({50, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 3.0f, 1e-4f) << "and grew with it";
}

TEST_F(PhysicsTest, ARaysOnlyColliderAnswersRaysAndMeetsNoTrigger) {
    GameObject& slab = body("slab", {0, 0, 0}, false);
    // The sphere that came with the body is put out of action, so only the box can answer.
    slab.getComponent<SphereCollider>()->setEnabled(false);
    auto& box = slab.addComponent<BoxCollider>(Vector3(10, 0.2f, 10));
    box.setEnabled(false);
    // Set while the box is disabled, so the flag is already in place when enabling brings the box
    // in.
    box.raysOnly = true;
    box.setEnabled(true);
    // The fish spans -0.3 to 0.7 in height and cuts through the slab at -0.1 to 0.1: an ordinary
    // collider would report a contact.
    body("fish", {0, 0.2f, 0}, true);
    frames(2);
    EXPECT_TRUE(contacts().empty());
    // The slab is no trigger, so the answer must be the same either way. The ray at (3, 3) passes
    // well beside the fish.
    for (bool hitTriggers : {true, false}) {
        auto hit = engine->physics().raycast({3, 5, 3}, {0, -1, 0}, 0, hitTriggers);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->objectName, "slab");
        EXPECT_NEAR(hit->point.y, 0.1f, 1e-4f);
    }
}

// Rays meet a rays-only collider where its object is now, after the nearer bodies, and not once
// it is gone.
TEST_F(PhysicsTest, ARaysOnlyColliderIsWhereItsObjectIsForRays) {
    GameObject& tile = scene().createObject("tile");
    auto& slab = tile.addComponent<BoxCollider>(Vector3(10, 0.2f, 10));
    slab.setEnabled(false);
    slab.raysOnly = true;
    slab.setEnabled(true);
    body("pearl", {0, 2, 0}, true);
    struct Case {
        const char* why;
        std::function<void()> change;
        Vector3 from;
        bool hitTriggers;
        const char* hit;  // null: nothing
        float y;
    };
    const std::vector<Case> table = {
        {"the nearer trigger", [] {}, {0, 10, 0}, true, "pearl", 2.5f},
        {"past a trigger not asked for", [] {}, {0, 10, 0}, false, "tile", 0.1f},
        {"beside the trigger", [] {}, {3, 10, 3}, true, "tile", 0.1f},
        {"moved down",
         [&] {
             tile.setPosition({0, -3, 0});
         },
         {3, 10, 3},
         true,
         "tile",
         -2.9f},
        {"grown",
         [&] {
             tile.setLocalScale({1, 5, 1});
         },
         {3, 10, 3},
         true,
         "tile",
         -2.5f},
        {"moved away",
         [&] {
             tile.setPosition({100, -3, 0});
         },
         {3, 10, 3},
         true,
         nullptr,
         0},
        {"there again",
         [&] {
             tile.setPosition({0, -3, 0});
         },
         {3, 10, 3},
         true,
         "tile",
         -2.5f},
        {"destroyed",
         [&] {
             platform::destroy(tile);
             frames(1);
         },
         {3, 10, 3},
         true,
         nullptr,
         0},
    };
    for (const Case& c : table) {
        c.change();
        const auto hit = engine->physics().raycast(c.from, {0, -1, 0}, 0, c.hitTriggers);
        ASSERT_EQ(hit.has_value(), c.hit != nullptr) << c.why;
        if (!hit) continue;
        EXPECT_EQ(hit->objectName, c.hit) << c.why;
        EXPECT_NEAR(hit->point.y, c.y, 1e-4f) << c.why;
    }
}

// Two tiles side by side, one turned a little, and rays down near and across their edges. A
// rays-only tile (tested after the broadphase's trees) must give every ray the answer the same
// tile in the trees gives. (A ray
// exactly on the edge the two share meets both at once, and the one tested first answers: that
// order was only ever the broadphase tree's, so it is left out.)
std::vector<std::string> raysOverTiles(Engine& engine, bool raysOnly) {
    auto tile = [&](const char* name, Vector3 at, float turn) {
        GameObject& object = engine.activeScene().createObject(name);
        object.setPosition(at);
        object.setRotation(platform::quaternionFromEuler({0, turn, 0}));
        auto& box = object.addComponent<BoxCollider>(Vector3(5, 0.2f, 5));
        // Both kinds go through the same disabling and enabling, so the flag is the only
        // difference between the two runs.
        box.setEnabled(false);
        box.raysOnly = raysOnly;
        box.setEnabled(true);
    };
    tile("left", {-2.5f, 0, 0}, 0);
    tile("right", {2.5f, 0, 0}, 10);
    std::vector<std::string> answers;
    // Nine places by four give 36 rays, close to and beyond the edges, where a small difference in
    // the turned tile's shape would change an answer.
    for (float x : {-2.5f, -0.01f, 0.004f, 0.01f, 2.49f, 4.9f, 5.0f, 5.015f, 5.1f}) {
        for (float z : {0.0f, 2.49f, 2.5f, 2.51f}) {
            const auto hit = engine.physics().raycast({x, 0.8f, z}, {0, -1, 0});
            // A miss gets an entry too, so the two lists stay in step ray by ray. The height is
            // part of the answer, not just the name.
            answers.push_back(hit ? hit->objectName + " " + std::to_string(hit->point.y) : "-");
        }
    }
    return answers;
}

TEST_F(PhysicsTest, ARaysOnlyColliderAnswersEveryRayAsTheBroadphaseWould) {
    const std::vector<std::string> inBroadphase = raysOverTiles(*engine, false);
    // A fresh engine, or the first run's tiles would still be there to answer the second run's
    // rays.
    TearDown();
    SetUp();
    EXPECT_EQ(raysOverTiles(*engine, true), inBroadphase);
}

// As a world shift makes them: copied from a template (whose colliders are in no world), then
// placed and sized. The body is where the copy ends up, for rays and for contacts.
TEST_F(PhysicsTest, CopiesPlacedAndSizedAfterTheyAreMadeAreWhereTheyEndUp) {
    body("pearl", {20, 0, 0}, true);
    GameObject& shell = engine->prefabs().createObject("shell");
    shell.setPosition({-100, 0, 0});
    shell.addComponent<Probe>().label = "shell";
    shell.addComponent<SphereCollider>(0.5f, true);
    // At size 1 it would not reach the pearl (1.4 apart, radii 0.5 each); at size 2 it does.
    auto copy = platform::instantiate(shell, {20, 0, 1.4f}, platform::Quaternion(1, 0, 0, 0));
    // Sized only after the copy exists: the radius becomes 1, and 1 + 0.5 reaches over the 1.4 to
    // the pearl.
    copy->setLocalScale(Vector3(2));
    // This copy sits right on the pearl. Were its body to outlive it, the contacts and the body
    // count below would both be too high.
    platform::destroy(platform::instantiate(shell, {20, 0, 0}, platform::Quaternion(1, 0, 0, 0)));
    auto hit = engine->physics().raycast({20, 10, 1.4f}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->objectName, "shell(Clone)");
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-4f);
    EXPECT_FALSE(engine->physics().raycast({-100, 10, 0}, {0, -1, 0})) << "never at the template's place";
    frames(1);
    // The probe's label is copied as it is, while the object's name gains "(Clone)".
    EXPECT_THAT(contacts(), ElementsAre("pearl.enter", "shell.enter"));
    EXPECT_EQ(engine->physics().bodyCount(), 2u) << "the copy destroyed at once took its body along";
}

// Runs a callback in its object's update, as the game's world shift runs in one.
class OnUpdate : public platform::ComponentOf<OnUpdate> {
public:
    std::function<void()> run;
    void update() override {
        // Calling an empty std::function throws, so an object with no callback is passed over.
        if (run) run();
    }
};

// A row of pearls and rocks, a fish swimming through them, and twice a world shift in the middle
// of a frame: everything moved back, copies made (two resized), pearls destroyed. Told or not
// that the world moved, the collision world must meet and answer rays alike, frame by frame.
std::vector<std::string> swimThroughShifts(PhysicsTest& test, Engine& engine, bool told) {
    auto& scene = engine.activeScene();
    GameObject& shell = engine.prefabs().createObject("shell");
    shell.addComponent<Probe>().label = "shell";
    shell.addComponent<SphereCollider>(0.5f, true);
    std::vector<GameObject*> pearls;
    for (int i = 0; i < 30; ++i) {
        GameObject& pearl = test.bodyIn(scene, "pearl" + std::to_string(i), {1.5f * static_cast<float>(i), 0, 0}, true);
        pearls.push_back(&pearl);
        if (i % 3 == 0)
            test.bodyIn(scene, "rock" + std::to_string(i), {1.5f * static_cast<float>(i) + 0.6f, 0.3f, 0}, false);
    }
    GameObject& fish = test.bodyIn(scene, "fish", {-2, 0.2f, 0}, true);
    // Not moved by the shifts: the fish swims through it after the first one.
    GameObject& buoy = test.bodyIn(scene, "buoy", {-1, 0.2f, 0}, true);
    int frame = 0;
    auto& driver = scene.createObject("driver").addComponent<OnUpdate>();
    driver.run = [&] {
        fish.setPosition(fish.position() + Vector3(0.35f, 0, 0));
        if (++frame % 9 != 0) return;
        for (const auto& object : scene.objects())
            if (object->getComponent<platform::Collider>() && object.get() != &buoy)
                object->setPosition(object->position() - Vector3(6, 0, 0));
        for (int i = 0; i < 4; ++i) {
            auto copy = platform::instantiate(shell, fish.position() + Vector3(0.7f * static_cast<float>(i), 0, 0.4f),
                                              platform::Quaternion(1, 0, 0, 0));
            if (i % 2) copy->setLocalScale(Vector3(1.5f));
        }
        for (int i = 0; i < 2 && !pearls.empty(); ++i) {
            platform::destroy(*pearls.back());
            pearls.pop_back();
        }
        if (told) engine.physics().worldMoved({-6, 0, 0});
    };
    std::vector<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        engine.frame(1.0f / 60.0f);
        for (const std::string& line : test.contacts()) seen.push_back(std::to_string(i) + " " + line);
        const auto hit = engine.physics().raycast(fish.position() + Vector3(0, 5, 0), {0, -1, 0});
        seen.push_back(std::to_string(i) + " ray " +
                       (hit ? hit->objectName + " " + std::to_string(hit->point.y) : "-"));
    }
    return seen;
}

TEST_F(PhysicsTest, AWorldMovedAtOnceMeetsAndAnswersRaysAsItWouldHave) {
    const std::vector<std::string> untold = swimThroughShifts(*this, *engine, false);
    TearDown();
    SetUp();
    const std::vector<std::string> told = swimThroughShifts(*this, *engine, true);
    EXPECT_EQ(told, untold);
    const auto shellsMet =
        std::count_if(told.begin(), told.end(), [](const std::string& line) { return line.ends_with("shell.enter"); });
    EXPECT_GT(shellsMet, 2) << "the copies made in the shifts meet the fish";
    const auto buoyMet =
        std::count_if(told.begin(), told.end(), [](const std::string& line) { return line.ends_with("buoy.enter"); });
    EXPECT_GE(buoyMet, 2) << "what the shifts left behind is met where it stayed";
    EXPECT_EQ(engine->physics().bodyCount(), 30u + 10u + 2u + 6u * 4u - 6u * 2u);
}

// A sphere against a box, each placement in a world of its own, once by the direct test and once
// by the collision library's general algorithm: the same contacts, in the same order.
struct SphereBoxPlacement {
    const char* why;
    Vector3 sphere;
    float radius;
    float boxTurn;  // degrees about the upright axis
    bool meets;
};

class SphereAgainstBox : public PhysicsTest, public ::testing::WithParamInterface<SphereBoxPlacement> {
protected:
    std::vector<std::string> contactsOf(const SphereBoxPlacement& c, bool direct) {
        engine->physics().setDirectSphereBox(direct);
        std::vector<std::string> seen;
        {
            Engine::CreationBatch batch(*engine);
            GameObject& box = scene().createObject("box");
            box.setPosition({10, 1, -4});
            box.setRotation(platform::quaternionFromEuler({0, c.boxTurn, 0}));
            box.addComponent<Probe>().label = "box";
            box.addComponent<BoxCollider>(Vector3(2, 4, 1), true).center = {0, 0.5f, 0};
            GameObject& ball = scene().createObject("ball");
            ball.setPosition(Vector3(10, 1, -4) + c.sphere);
            ball.addComponent<Probe>().label = "ball";
            ball.addComponent<SphereCollider>(c.radius, true);
        }
        for (int i = 0; i < 2; ++i) {
            frames(1);
            for (const std::string& line : contacts()) seen.push_back(std::to_string(i) + " " + line);
        }
        return seen;
    }
};

TEST_P(SphereAgainstBox, MeetsAsTheGeneralAlgorithmDoes) {
    const SphereBoxPlacement& c = GetParam();
    const std::vector<std::string> direct = contactsOf(c, true);
    TearDown();
    SetUp();
    const std::vector<std::string> general = contactsOf(c, false);
    EXPECT_EQ(direct, general);
    EXPECT_EQ(!direct.empty(), c.meets);
    if (c.meets) {
        EXPECT_THAT(direct, ElementsAre("0 box.enter", "0 ball.enter", "1 box.stay", "1 ball.stay"));
    }
}

// The box is 2 by 4 by 1 (half 1, 2, 0.5), its centre 0.5 over its object.
INSTANTIATE_TEST_SUITE_P(
    Physics, SphereAgainstBox,
    ::testing::Values(SphereBoxPlacement{"centre_inside", {0.2f, 0.5f, 0.1f}, 0.3f, 0, true},
                      SphereBoxPlacement{"at_the_box_centre_and_larger_than_it", {0, 0.5f, 0}, 3, 0, true},
                      SphereBoxPlacement{"just_through_a_face", {1.299f, 0.5f, 0}, 0.3f, 0, true},
                      SphereBoxPlacement{"just_off_a_face", {1.302f, 0.5f, 0}, 0.3f, 0, false},
                      SphereBoxPlacement{"just_off_the_top", {0, 2.81f, 0}, 0.3f, 0, false},
                      SphereBoxPlacement{"over_an_edge_just_through", {1.2f, 0.5f, 0.7f}, 0.3f, 0, true},
                      SphereBoxPlacement{"over_an_edge_just_off", {1.22f, 0.5f, 0.72f}, 0.3f, 0, false},
                      SphereBoxPlacement{"at_a_corner_just_through", {1.15f, 2.65f, 0.65f}, 0.3f, 0, true},
                      SphereBoxPlacement{"at_a_corner_just_off", {1.18f, 2.68f, 0.68f}, 0.3f, 0, false},
                      SphereBoxPlacement{"turned_box_reaches_the_sphere", {0, 0.5f, 1.2f}, 0.3f, 60, true},
                      SphereBoxPlacement{"turned_box_turns_away", {1.25f, 0.5f, 0}, 0.3f, 60, false},
                      SphereBoxPlacement{"far_away", {6, 0.5f, 0}, 0.3f, 0, false}),
    [](const auto& info) { return std::string(info.param.why); });

// A long box spinning about its upright axis keeps its bounds as it turns, yet meets a sphere only
// while one of its ends sweeps through it.
TEST_F(PhysicsTest, ASpinningBoxMeetsWhatItsEndsSweepThrough) {
    GameObject* made = nullptr;
    {
        Engine::CreationBatch batch(*engine);
        made = &scene().createObject("bar");
        made->addComponent<Probe>().label = "bar";
        made->addComponent<BoxCollider>(Vector3(6, 1, 0.4f), true);
    }
    GameObject& bar = *made;
    body("ball", {0, 0, 2.6f}, true);  // reached by an end only near a quarter turn
    std::vector<std::string> met;
    for (int step = 0; step <= 18; ++step) {
        bar.setRotation(platform::quaternionFromEuler({0, 10.0f * static_cast<float>(step), 0}));
        frames(1);
        for (const std::string& line : contacts())
            if (line.starts_with("ball.")) met.push_back(std::to_string(step * 10) + " " + line);
    }
    // 2.6 in z is reached once the half length 3 and the half width 0.2 turn far enough.
    ASSERT_FALSE(met.empty());
    EXPECT_THAT(met.front(), ::testing::EndsWith("ball.enter"));
    for (const std::string& line : met) {
        const int angle = std::stoi(line);
        EXPECT_GE(angle, 50) << line;
        EXPECT_LE(angle, 130) << line;
    }
    EXPECT_TRUE(std::find(met.begin(), met.end(), "90 ball.stay") != met.end());
}

// A pillar spinning in place keeps its bounds and lets its collision object lag; the pair found
// next, the ray cast next and the move that follows all meet it as it has turned by then.
TEST_F(PhysicsTest, APillarSpinningInPlaceIsMetWhereItHasTurnedTo) {
    GameObject* holding = nullptr;
    GameObject* made = nullptr;
    {
        Engine::CreationBatch batch(*engine);
        holding = &scene().createObject("tile");
        made = &scene().createObject("bar", holding);
        made->addComponent<Probe>().label = "bar";
        made->addComponent<BoxCollider>(Vector3(6, 1, 0.4f), true).center = {0, 0.5f, 0};
    }
    GameObject& tile = *holding;
    GameObject& bar = *made;
    GameObject& ball = body("ball", {0, 0.5f, 20}, true);
    for (int step = 0; step < 9; ++step) {  // a quarter turn, as pearls spin: about its own axis
        bar.rotate({0, 10, 0});
        frames(1);
    }
    EXPECT_TRUE(contacts().empty());
    EXPECT_FALSE(engine->physics().raycast({2.5f, 10, 0}, {0, -1, 0})) << "the end turned away from x";
    auto hit = engine->physics().raycast({0, 10, 2.5f}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->objectName, "bar");
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-4f);

    ball.setPosition({0, 0.5f, 2.6f});  // reached only by an end turned toward z
    frames(1);
    EXPECT_THAT(contacts(), ElementsAre("bar.enter", "ball.enter"));

    tile.setPosition({50, 0, 0});
    EXPECT_FALSE(engine->physics().raycast({0, 10, -2.5f}, {0, -1, 0})) << "the bar went with its tile";
    EXPECT_TRUE(engine->physics().raycast({50, 10, -2.5f}, {0, -1, 0}));
}

}  // namespace
}  // namespace pearlsea_test
