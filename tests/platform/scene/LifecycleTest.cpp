/*
 * Checks when engine callbacks run and what lookups, copies and transforms answer after changes.
 * Most tests build objects whose Probe components write lines such as "a.update" to a shared
 * journal, run some frames, and compare what taken() returns. Reading the journal also empties it,
 * so a bare taken() drops the lines of the setup and has to stand before the step being measured.
 * A destroy made inside a frame waits for that frame's end, while one made from the test body
 * between frames runs at once; several tests depend on that difference.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/scene/EngineFixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace pearlsea_test {
namespace {

TEST_F(EngineTest, CallbacksRunInEngineOrderWithinOneFrame) {
    probed("a", "a");
    EXPECT_THAT(taken(), ElementsAre("a.awake", "a.onEnable"));
    engine->clock().setFixedDeltaTime(1.0f / 60.0f);  // one physics tick per frame
    frames(1);
    EXPECT_THAT(taken(), ElementsAre("a.start", "a.fixedUpdate", "a.update", "a.lateUpdate"));
    // A second frame shows that start does not repeat while the other callbacks do.
    frames(1);
    EXPECT_THAT(taken(), ElementsAre("a.fixedUpdate", "a.update", "a.lateUpdate"));
}

TEST_F(EngineTest, CreationCallbacksOfABatchRunAfterFieldsAreSet) {
    struct Reader : platform::ComponentOf<Reader> {
        int value = 0;
        // Starts at -1 so that an awake that never ran differs from one that saw the default value
        // 0.
        int seenAtAwake = -1;
        void awake() override { seenAtAwake = value; }
    };
    Reader* reader = nullptr;
    {
        // Awake waits for the end of this scope. Without the batch it could run inside
        // addComponent, before value is 7, and seenAtAwake would be 0.
        Engine::CreationBatch batch(*engine);
        reader = &scene().createObject("r").addComponent<Reader>();
        reader->value = 7;
    }
    EXPECT_EQ(reader->seenAtAwake, 7);
}

TEST_F(EngineTest, InactiveObjectsDoNotTickAndStartWhenActivated) {
    GameObject& parent = probed("parent", "p");
    GameObject& child = probed("child", "c", &parent);
    parent.setActive(false);
    // Drops the creation lines and those of switching off, so that an empty journal below means
    // that no tick happened.
    taken();
    frames(2);
    EXPECT_THAT(taken(), IsEmpty()) << "an inactive parent keeps its children from ticking";
    // The child's own flag stays on; only the combined state, which takes in the parents, is off.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.setActive(true);
    EXPECT_THAT(taken(), ElementsAre("p.onEnable", "c.onEnable"));
    engine->clock().setFixedDeltaTime(100.0f);  // no physics ticks
    frames(1);
    // Start was held back while the objects were inactive. Each phase covers both objects before
    // the next phase begins, so c.start comes ahead of p.update.
    EXPECT_THAT(taken(), ElementsAre("p.start", "c.start", "p.update", "c.update", "p.lateUpdate", "c.lateUpdate"));
}

TEST_F(EngineTest, DisablingAComponentStopsItsTicksOnly) {
    GameObject& object = probed("a", "a");
    engine->clock().setFixedDeltaTime(100.0f);
    // Uses up the start callback, which would otherwise mix with the lines checked below.
    frames(1);
    taken();
    object.getComponent<Probe>()->setEnabled(false);
    frames(1);
    // The exact list also shows that no update or lateUpdate followed in the frame after the
    // switch.
    EXPECT_THAT(taken(), ElementsAre("a.onDisable"));
    EXPECT_TRUE(object.activeInHierarchy());
}

TEST_F(EngineTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    struct Destroyer : platform::ComponentOf<Destroyer> {
        bool foundAfterDestroy = false;
        void update() override {
            if (auto victim = GameObject::find("victim")) {
                platform::destroy(*victim);
                platform::destroy(*victim);  // twice is harmless
                // Asked right after the destroy and within the same update, where the object must
                // still be findable.
                foundAfterDestroy = static_cast<bool>(GameObject::find("victim"));
            }
        }
    };
    GameObject& victim = probed("victim", "v");
    probed("child", "child", &victim);
    auto& destroyer = scene().createObject("d").addComponent<Destroyer>();
    // Taken before the destroy, because victim itself must not be touched once the frame is over;
    // the reference can still be asked whether its object lives.
    platform::Ref<GameObject> ref = victim.ref();
    engine->clock().setFixedDeltaTime(100.0f);
    taken();
    frames(1);
    EXPECT_TRUE(destroyer.foundAfterDestroy) << "later steps of the frame still find it";
    EXPECT_FALSE(ref) << "gone after the frame";
    EXPECT_FALSE(GameObject::find("child")) << "children go with their parent";
    auto lines = taken();
    // Only the presence of these lines is required, so the order of parent and child stays open
    // here. The count below catches a second onDestroy caused by the repeated destroy.
    EXPECT_THAT(lines, ::testing::IsSupersetOf({"v.onDisable", "v.onDestroy", "child.onDestroy"}));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "v.onDestroy"), 1);
}

// A frame's destroys leave the scene's list and the parent's children one by one as callbacks see
// them, and the survivors keep their order.
TEST_F(EngineTest, ABatchOfDestroysLeavesTheRestInOrder) {
    // Writes down, at the moment of its own destruction, the scene's list and its parent's
    // children. It reads parent() unchecked, so its object needs a parent.
    struct Witness : platform::ComponentOf<Witness> {
        void onDestroy() override {
            std::string line = gameObject().name() + ":";
            for (const auto& object : gameObject().scene().objects()) line += " " + object->name();
            line += " |";
            for (const GameObject* child : gameObject().parent()->children()) line += " " + child->name();
            journal().push_back(line);
        }
    };
    // Destroys the names it is given in its next update, so that they go at the frame's end.
    struct Destroyer : platform::ComponentOf<Destroyer> {
        std::vector<std::string> names;
        void update() override {
            // The exchange empties the member before the loop, so the next frame does not look up
            // names that are gone, which would stop the callback on a missing object.
            for (const std::string& name : std::exchange(names, {})) platform::destroy(*GameObject::find(name));
        }
    };
    auto& destroyer = scene().createObject("x").addComponent<Destroyer>();
    GameObject& parent = scene().createObject("p");
    for (const char* name : {"a", "b", "c", "d", "e"}) scene().createObject(name, &parent).addComponent<Witness>();
    taken();
    // Deliberately not in creation order: the objects go in the order of the requests.
    destroyer.names = {"d", "b", "a"};
    frames(1);
    // Each line still lists the object being destroyed but none that went before it: d sees all
    // five children, b no longer sees d, and a sees neither d nor b. Removing the whole batch in
    // one step, before or after the callbacks, would break these lines.
    EXPECT_THAT(taken(),
                ElementsAre("d: x p a b c d e | a b c d e", "b: x p a b c e | a b c e", "a: x p a c e | a c e"));

    // An object added after a batch must land at the end of both lists, which shows that the
    // removals left them usable.
    scene().createObject("f", &parent);
    destroyer.names = {"e"};
    frames(1);
    EXPECT_THAT(taken(), ElementsAre("e: x p c e f | c e f"));
    std::vector<std::string> left;
    for (const auto& object : scene().objects()) left.push_back(object->name());
    EXPECT_THAT(left, ElementsAre("x", "p", "c", "f"));
    EXPECT_EQ(parent.childCount(), 2u);
}

TEST_F(EngineTest, CallbacksThatDestroyOrDeactivateMoreLeaveTheRestOfTheDestroy) {
    // Outside a frame a destroy runs at once, so these run inside the first destroy.
    struct Chain : platform::ComponentOf<Chain> {
        void onDestroy() override {
            // Both lookups are dereferenced, so b and c must exist and be active when a is
            // destroyed.
            GameObject::find("c")->setActive(false);
            platform::destroy(*GameObject::find("b"));
        }
    };
    GameObject& a = scene().createObject("a");
    {
        Engine::CreationBatch batch(*engine);
        // Added ahead of the Probe, so its onDestroy runs before the Probe's lines are written.
        a.addComponent<Chain>();
        a.addComponent<Probe>().label = "a";
    }
    GameObject& b = probed("b", "b");
    probed("bc", "bc", &b);
    probed("c", "c");
    taken();
    platform::destroy(a);
    // Chain switches c off, then destroys b completely, child first. Only after that does the
    // outer destroy go on with a's remaining component, which must still get both of its
    // callbacks.
    EXPECT_THAT(taken(), ElementsAre("c.onDisable", "bc.onDisable", "bc.onDestroy", "b.onDisable", "b.onDestroy",
                                     "a.onDisable", "a.onDestroy"));
    EXPECT_FALSE(GameObject::find("a"));
    EXPECT_FALSE(GameObject::find("bc"));
}

TEST_F(EngineTest, UsingADestroyedObjectStopsOnlyThatCallbackWithOneLine) {
    struct User : platform::ComponentOf<User> {
        platform::Ref<GameObject> other;
        int reached = 0;
        void update() override {
            // Going through a reference to a destroyed object throws, so the increment below is
            // not reached and reached stays 0.
            other->setActive(true);
            ++reached;
        }
    };
    GameObject& gone = scene().createObject("gone");
    auto& user = scene().createObject("user").addComponent<User>();
    user.other = gone.ref();
    // Created after the user, so its update comes later in the same frame and shows that the error
    // stopped one callback and not the whole phase.
    auto& after = probed("after", "after").addComponent<Probe>();
    (void)after;
    platform::destroy(gone);
    engine->clock().setFixedDeltaTime(100.0f);
    frames(1);
    EXPECT_EQ(user.reached, 0);
    EXPECT_TRUE(engine->console().contains("SCENE: User.update on 'user' stopped: missing reference to GameObject"));
    EXPECT_THAT(taken(), ::testing::Contains("after.update")) << "the next callback still runs";
}

TEST_F(EngineTest, AFindThatFindsNothingNamesWhatWasLookedFor) {
    struct Seeker : platform::ComponentOf<Seeker> {
        // A failed find returns an empty reference that remembers the name; using it throws, and
        // the message can then say what was wanted.
        void start() override { GameObject::find("heart")->setActive(false); }
    };
    scene().createObject("s").addComponent<Seeker>();
    frames(1);
    EXPECT_TRUE(engine->console().contains("SCENE: Seeker.start on 's' stopped: no active object named 'heart'"));
}

TEST_F(EngineTest, FindByTagSeesActiveObjectsInCreationOrder) {
    std::vector<GameObject*> made;
    for (const char* name : {"p1", "p2", "p3", "p4"}) {
        GameObject& o = scene().createObject(name);
        o.setTag("Perl");
        made.push_back(&o);
    }
    // Switches p2 off, which leaves p1, p3 and p4 for the list, for the first match and for the
    // count of 3.
    made[1]->setActive(false);
    made[0]->setTag("decor");
    made[0]->setTag("Perl");  // re-tagged: its place follows its creation, not the tagging
    auto found = GameObject::findGameObjectsWithTag("Perl");
    std::vector<std::string> names;
    for (auto& ref : found) names.push_back(ref->name());
    EXPECT_THAT(names, ElementsAre("p1", "p3", "p4"));
    EXPECT_EQ(GameObject::findWithTag("Perl")->name(), "p1");
    EXPECT_TRUE(GameObject::findGameObjectsWithTag("nothing").empty());
    EXPECT_EQ(engine->countWithTag("Perl"), 3u);
}

TEST_F(EngineTest, PrefabsNeverTickAndAreNeverFound) {
    GameObject* prefab = nullptr;
    {
        Engine::CreationBatch batch(*engine);
        prefab = &engine->prefabs().createObject("pearl");
        prefab->setTag("Perl");
        prefab->addComponent<Probe>().label = "prefab";
    }
    frames(2);
    // Not even awake or onEnable ran for the prefab, although its batch has ended.
    EXPECT_THAT(taken(), IsEmpty());
    EXPECT_FALSE(GameObject::find("pearl"));
    EXPECT_FALSE(GameObject::findWithTag("Perl"));
    auto copy = platform::instantiate(*prefab);
    EXPECT_EQ(copy->name(), "pearl(Clone)");
    // The label was copied along with the component, so the copy's lines also begin with "prefab".
    EXPECT_THAT(taken(), ElementsAre("prefab.awake", "prefab.onEnable"));
    EXPECT_TRUE(GameObject::findWithTag("Perl"));
}

TEST_F(EngineTest, CopyRemapsReferencesInsideTheHierarchyAndKeepsOutsideOnes) {
    GameObject& outside = scene().createObject("outside");
    GameObject& root = probed("root", "root");
    GameObject& inner = probed("inner", "inner", &root);
    // One reference stays inside the copied hierarchy and one leaves it: the first must lead to
    // the copied child, the second to the same outside object as before.
    root.getComponent<Probe>()->target = inner.ref();
    inner.getComponent<Probe>()->target = outside.ref();
    inner.setLocalPosition({1, 2, 3});
    root.setPosition({10, 0, 0});
    taken();

    // The quaternion lists w first, so this is no rotation. The given position replaces the root's
    // (10, 0, 0).
    auto copy = platform::instantiate(root, {0, 0, 5}, platform::Quaternion(1, 0, 0, 0));
    ASSERT_EQ(copy->childCount(), 1u);
    GameObject& copiedInner = copy->child(0);
    EXPECT_EQ(copy->getComponent<Probe>()->target.get(), &copiedInner);
    EXPECT_EQ(copiedInner.getComponent<Probe>()->target.get(), &outside);
    EXPECT_EQ(copiedInner.getComponent<Probe>()->label, "inner") << "field values are copied";
    // The copied root stands at (0, 0, 5) and the child's local offset is (1, 2, 3), which gives
    // (1, 2, 8).
    EXPECT_EQ(copiedInner.position(), platform::Vector3(1, 2, 8));
    EXPECT_THAT(taken(), ElementsAre("root.awake", "root.onEnable", "inner.awake", "inner.onEnable"));
}

TEST_F(EngineTest, ObjectsKeptAliveSurviveASceneLoad) {
    // The scene's content is built when the scene is loaded, not when it is added here.
    engine->scenes().addScene("next", [](platform::Scene& s) { s.createObject("fresh"); });
    GameObject& kept = probed("kept", "kept");
    probed("dropped", "dropped");
    platform::dontDestroyOnLoad(kept);
    taken();
    engine->scenes().loadScene("next");
    EXPECT_TRUE(GameObject::find("kept"));
    EXPECT_FALSE(GameObject::find("dropped"));
    EXPECT_TRUE(GameObject::find("fresh"));
    // The exact list shows that the kept object gets neither a second awake nor an onDisable from
    // the load.
    EXPECT_THAT(taken(), ElementsAre("dropped.onDisable", "dropped.onDestroy"));
}

TEST_F(EngineTest, TransformFollowsTheParent) {
    GameObject& parent = scene().createObject("parent");
    GameObject& child = scene().createObject("child", &parent);
    child.setLocalPosition({0, 0, 1});
    parent.setPosition({5, 0, 0});
    parent.setEulerAngles({0, 90, 0});
    // The local offset (0, 0, 1) turns into (1, 0, 0) under the parent's yaw, and adding the
    // parent's (5, 0, 0) gives (6, 0, 0).
    platform::Vector3 p = child.position();
    EXPECT_NEAR(p.x, 6.0f, 1e-5f) << "yaw 90 turns forward (+z) towards +x";
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
    EXPECT_NEAR(child.eulerAngles().y, 90.0f, 1e-3f);
    child.setParent(nullptr);
    EXPECT_NEAR(child.position().x, 6.0f, 1e-5f) << "unparenting keeps the world position";
}

// Lookups by name are remembered between changes: every change that alters the answer must show.
TEST_F(EngineTest, FindByNameSeesEveryChangeAfterALookup) {
    GameObject& a = scene().createObject("a");
    GameObject& holder = scene().createObject("holder");
    GameObject& b = scene().createObject("b", &holder);
    // Returns null when nothing matches, since get() does not throw, so a miss can be compared
    // like a hit.
    auto found = [](const char* name) { return GameObject::find(name).get(); };
    // Each lookup before a change matters: it lets the answer be remembered, so that a change that
    // failed to drop it would show as an outdated result.
    EXPECT_EQ(found("a"), &a);
    a.setName("renamed");
    EXPECT_EQ(found("a"), nullptr);
    EXPECT_EQ(found("renamed"), &a);
    EXPECT_EQ(found("b"), &b);
    holder.setActive(false);
    EXPECT_EQ(found("b"), nullptr) << "a parent turned off";
    holder.setActive(true);
    EXPECT_EQ(found("b"), &b);
    GameObject& earlier = scene().createObject("c");
    EXPECT_EQ(found("c"), &earlier);
    scene().createObject("c");
    EXPECT_EQ(found("c"), &earlier) << "the first in the scene's order";
    platform::destroy(earlier);
    // Only the address of the destroyed object is compared here; the object itself must not be
    // used any more. The next check shows that the second "c" takes over.
    EXPECT_NE(found("c"), &earlier);
    EXPECT_NE(found("c"), nullptr);
}

// World values are kept between changes: every change above an object must reach it.
TEST_F(EngineTest, WorldValuesFollowEveryChangeAboveAfterBeingRead) {
    struct Change {
        const char* what;
        // A plain function pointer, so the cases cannot capture and get their objects as
        // arguments.
        void (*apply)(GameObject& top, GameObject& middle, GameObject& other);
    };
    const Change changes[] = {
        {"top moved",
         [](GameObject& top, GameObject&, GameObject&) {
             top.setPosition({3, 0, 0});
         }},
        {"top moved locally",
         [](GameObject& top, GameObject&, GameObject&) {
             top.setLocalPosition({0, 2, 0});
         }},
        {"top turned",
         [](GameObject& top, GameObject&, GameObject&) {
             top.rotate({0, 90, 0});
         }},
        {"top scaled",
         [](GameObject& top, GameObject&, GameObject&) {
             top.setLocalScale({2, 2, 2});
         }},
        {"middle turned",
         [](GameObject&, GameObject& middle, GameObject&) {
             middle.setEulerAngles({0, 45, 0});
         }},
        {"middle moved under another",
         [](GameObject&, GameObject& middle, GameObject& other) { middle.setParent(&other, false); }},
    };
    for (const Change& change : changes) {
        GameObject& top = scene().createObject("top");
        GameObject& middle = scene().createObject("middle", &top);
        GameObject& other = scene().createObject("other");
        // Set away from the origin so that moving the middle under this object gives another
        // result than leaving it in place.
        other.setPosition({0, 0, 7});
        GameObject& leaf = scene().createObject("leaf", &middle);
        leaf.setLocalPosition({0, 0, 1});
        (void)leaf.position(), (void)leaf.rotation(), (void)leaf.localToWorld();
        // Read after the world values were asked for, so that they are already stored when the
        // change comes; without those reads an outdated value could go unnoticed.
        const auto before = leaf.transformVersion();
        change.apply(top, middle, other);
        // Rebuilds the middle's world matrix from its present parent and its local values, in the
        // order translate, rotate, scale. As it is computed after the change, it also fits the
        // case that replaces the parent.
        const platform::Matrix4 expected =
            middle.parent()->localToWorld() * glm::translate(platform::Matrix4(1.0f), middle.localPosition()) *
            glm::mat4_cast(middle.localRotation()) * glm::scale(platform::Matrix4(1.0f), middle.localScale());
        const platform::Vector3 p = leaf.position();
        // The leaf has only the offset (0, 0, 1) and no turn or scale of its own, so sending that
        // point through the middle's matrix gives its world position.
        const platform::Vector3 wanted = platform::Vector3(expected * glm::vec4(0, 0, 1, 1));
        EXPECT_NEAR(glm::length(p - wanted), 0.0f, 1e-5f) << change.what;
        // The w of 0 leaves translation out, and dividing by the length of the z column removes
        // scale: with scale 2, (0, 0, 2) becomes (0, 0, 1) again.
        EXPECT_NEAR(glm::length(leaf.forward() - platform::Vector3(expected * glm::vec4(0, 0, 1, 0)) /
                                                     glm::length(platform::Vector3(expected[2]))),
                    0.0f, 1e-5f)
            << change.what;
        EXPECT_NE(leaf.transformVersion(), before) << change.what;
        // Middle and leaf go with whichever of the two objects is their parent by now, so the next
        // case starts without leftovers.
        platform::destroy(top);
        platform::destroy(other);
    }
}

}  // namespace
}  // namespace pearlsea_test
