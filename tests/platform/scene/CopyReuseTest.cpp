// A destroyed copy of a template may be reused for the next copy; nothing may tell it from a new one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/scene/EngineFixture.h"
#include "platform/scene/MissingReference.h"

using ::testing::ElementsAre;

namespace pearlsea_test {
namespace {

using platform::Ref;
using platform::Vector3;

// State a copy takes from its template, and state it gathers in its life.
struct Keeper : platform::ComponentOf<Keeper> {
    int hits = 0;
    std::vector<int> seen;
    Ref<GameObject> home;  // the template's own object: a copy's points at the copy
    void update() override {
        ++hits;
        seen.push_back(hits);
    }
};

// What a copy looks like from outside.
struct Look {
    std::string name, tag;
    bool active = false, keeperEnabled = false, homeIsItself = false;
    Vector3 position{0}, euler{0}, scale{0};
    std::size_t children = 0, components = 0;
    int hits = -1;
    std::size_t seen = 0;
    GameObject* parent = nullptr;
    // Compares member by member, so a field added here takes part in every comparison of looks;
    // parent is compared by address.
    bool operator==(const Look&) const = default;
};

Look lookOf(GameObject& copy) {
    // The copy must carry a Keeper, since the result is dereferenced unchecked.
    const Keeper& keeper = *copy.getComponent<Keeper>();
    // The values fill Look in declaration order, so reordering its fields means reordering this
    // list too. The last of the first row tells whether the copy's home was remapped to the copy
    // itself.
    return {copy.name(),     copy.tag(),         copy.activeSelf(), keeper.enabled(),  keeper.home.get() == &copy,
            copy.position(), copy.eulerAngles(), copy.localScale(), copy.childCount(), copy.components().size(),
            keeper.hits,     keeper.seen.size(), copy.parent()};
}

class CopyReuseTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine->clock().setFixedDeltaTime(100.0f);  // frame ticks only
        // Holds the creation callbacks back until SetUp returns, when the tag, the label and the
        // reference are in place.
        Engine::CreationBatch batch(*engine);
        original = &engine->prefabs().createObject("T");
        original->setTag("kept");
        original->setPosition({1, 2, 3});
        original->setLocalScale({2, 2, 2});
        original->addComponent<Probe>().label = "copy";
        // Pointing at the template itself gives the copy a reference that must be remapped; a
        // plain field copy would leave homeIsItself false.
        original->addComponent<Keeper>().home = original->ref();
    }
    GameObject& copy() { return *platform::instantiate(*original); }
    // Destroyed in a frame, as the game destroys: kept for reuse at the frame's end.
    void destroyInAFrame(GameObject& object) {
        platform::destroy(object);
        frames(1);
    }

    GameObject* original = nullptr;
};

// Each round takes a copy, lets it live three frames, alters it, destroys it and takes the next
// copy, which must equal one that never had an earlier life. The object destroyed at the end of a
// round goes back to the pool and serves the next round, so changes would also pile up if one were
// not undone.
TEST_F(CopyReuseTest, AReusedCopyLooksLikeANewOneWhateverItsLastLifeChanged) {
    struct Case {
        const char* why;
        std::function<void(GameObject&)> change;
    };
    // The first case changes nothing by hand, because the three frames before it already bring
    // hits to 3 and seen to three entries.
    const Case cases[] = {
        {"ticked: its component's counters and lists", [](GameObject&) {}},
        {"renamed and retagged",
         [](GameObject& c) {
             c.setName("other");
             c.setTag("Player");
         }},
        {"switched off", [](GameObject& c) { c.setActive(false); }},
        {"a component switched off", [](GameObject& c) { c.getComponent<Keeper>()->setEnabled(false); }},
        {"moved, turned and scaled",
         [](GameObject& c) {
             c.setPosition({9, 9, 9});
             c.setEulerAngles({0, 90, 0});
             c.setLocalScale({5, 1, 5});
         }},
        {"its reference pointed elsewhere",
         [this](GameObject& c) { c.getComponent<Keeper>()->home = original->ref(); }},
        {"put under a parent with a child of its own",
         [this](GameObject& c) {
             c.setParent(&scene().createObject("parent"));
             scene().createObject("child", &c);
         }},
    };
    // Taken while the pool is still empty, so it describes a newly made copy, before any frame has
    // ticked it. That copy stays alive and never enters the pool.
    const Look fresh = lookOf(copy());
    for (const Case& each : cases) {
        SCOPED_TRACE(each.why);
        GameObject& first = copy();
        frames(3);
        each.change(first);
        destroyInAFrame(first);
        // Stops the test early if nothing was kept, since the checks below would then compare two
        // new copies and prove nothing about reuse.
        ASSERT_EQ(engine->copyPool().keptCount(), 1u);
        GameObject& again = copy();
        EXPECT_EQ(&again, &first) << "the kept copy is the one reused";
        EXPECT_EQ(engine->copyPool().keptCount(), 0u);
        EXPECT_EQ(lookOf(again), fresh);
        destroyInAFrame(again);
    }
}

// The reused object has the same address as the destroyed one, so a reference has to tell the two
// lives apart by something other than the pointer. The references are taken in the first life and
// read in the second.
TEST_F(CopyReuseTest, ReferencesToTheLastLifeReadAsDestroyed) {
    GameObject& first = copy();
    Ref<GameObject> object = first.ref();
    Ref<Keeper> keeper = first.componentRef<Keeper>();
    // Copied out now because first and again name the same object: asking first later would give
    // the new serial.
    const std::uint64_t lastSerial = first.serial();
    destroyInAFrame(first);
    GameObject& again = copy();
    ASSERT_EQ(&again, &first);
    EXPECT_FALSE(object);
    EXPECT_FALSE(keeper);
    EXPECT_THROW(object->name(), platform::MissingReference);
    EXPECT_THROW(static_cast<void>(keeper->hits), platform::MissingReference);
    EXPECT_GT(again.serial(), lastSerial) << "a fresh serial";
    EXPECT_TRUE(again.ref());
}

TEST_F(CopyReuseTest, ItRunsTheCallbacksOfANewCopyAndTicksWhereANewObjectWould) {
    GameObject& first = copy();
    frames(1);
    destroyInAFrame(first);
    // This object is younger than the memory being reused but older than the second life, so it
    // shows whether tick order follows the reuse or the first creation.
    probed("later", "later");  // made after the first copy's life, before the reuse
    taken();
    GameObject& again = copy();
    ASSERT_EQ(&again, &first);
    EXPECT_THAT(taken(), ElementsAre("copy.awake", "copy.onEnable"));
    frames(1);
    // The reused copy comes after the later object in each phase, and it gets a start again
    // although its first life had one.
    EXPECT_THAT(taken(), ElementsAre("later.start", "copy.start", "later.update", "copy.update", "later.lateUpdate",
                                     "copy.lateUpdate"));
}

TEST_F(CopyReuseTest, AKeptCopyIsOutOfEveryLookupAndReturnsAtTheEndOfThem) {
    GameObject& first = copy();
    GameObject& second = copy();
    destroyInAFrame(first);
    // Both copies took the tag from the template; the kept one no longer counts, and neither does
    // the template among the prefabs.
    EXPECT_EQ(engine->countWithTag("kept"), 1u);
    // Both copies bear this name and the first was created earlier, so finding the second shows
    // that the kept one is skipped.
    EXPECT_EQ(GameObject::find("T(Clone)").get(), &second);
    for (const auto& object : scene().objects()) EXPECT_NE(object.get(), &first);
    GameObject& again = copy();
    ASSERT_EQ(&again, &first);
    // Reuse appends the object to the scene's list instead of giving it back its old place.
    EXPECT_EQ(scene().objects().back().get(), &again);
    std::vector<GameObject*> tagged;
    for (const auto& found : GameObject::findGameObjectsWithTag("kept")) tagged.push_back(found.get());
    EXPECT_THAT(tagged, ElementsAre(&second, &again)) << "in creation order, the reused last";
}

TEST_F(CopyReuseTest, ACopyStillHeldOrChangedInShapeIsNotReused) {
    struct Case {
        const char* why;
        std::function<void(GameObject&, std::shared_ptr<GameObject>&)> before;
        // The pool's expected count after the destroy, and again after the next copy, because
        // neither case may serve that copy from the pool.
        std::size_t kept;
    };
    const Case cases[] = {
        {"someone still holds it (kept, not yet free)",
         [](GameObject& c, std::shared_ptr<GameObject>& held) { held = c.ref().lock(); }, 1},
        {"a component was added to it (let go)", [](GameObject& c, auto&) { c.addComponent<Probe>(); }, 0},
    };
    const Look fresh = lookOf(copy());
    for (const Case& each : cases) {
        SCOPED_TRACE(each.why);
        GameObject& first = copy();
        std::shared_ptr<GameObject> held;
        each.before(first, held);
        destroyInAFrame(first);
        EXPECT_EQ(engine->copyPool().keptCount(), each.kept);
        GameObject& next = copy();
        // An unchanged count shows that the next copy was newly made: 1 stays 1 while the object
        // is held, and 0 stays 0 when it was let go.
        EXPECT_EQ(engine->copyPool().keptCount(), each.kept);
        EXPECT_EQ(lookOf(next), fresh);
        if (held) {
            EXPECT_NE(&next, held.get());
            EXPECT_TRUE(held->isDestroyPending()) << "what is held is the destroyed one, untouched";
            EXPECT_EQ(held->name(), "T(Clone)");
        }
        // Gives up the outside share of the destroyed object, then empties the pool, so that the
        // next case starts from a count of 0.
        held.reset();
        destroyInAFrame(next);
        engine->copyPool().clear();
    }
}

TEST_F(CopyReuseTest, AReusedCopyTakesTheTemplateAsItIsNow) {
    destroyInAFrame(copy());
    // The template changes while the spare already sits in the pool, so the values must be copied
    // at reuse and not when the object was kept.
    original->getComponent<Keeper>()->hits = 40;
    original->setName("U");
    GameObject& again = copy();
    // A count of 0 shows that the pool served this copy, so the two checks below really concern a
    // reused one.
    EXPECT_EQ(engine->copyPool().keptCount(), 0u);
    EXPECT_EQ(again.getComponent<Keeper>()->hits, 40);
    EXPECT_EQ(again.name(), "U(Clone)");
}

TEST_F(CopyReuseTest, SparesMadeAheadAreUnseenUntilTheyServeACopy) {
    const Look fresh = lookOf(copy());
    // Counted after the first copy joined the scene, so that spares showing up in the list would
    // raise it.
    const std::size_t objects = scene().objects().size();
    taken();
    engine->copyPool().reserve(*original, 2);
    engine->copyPool().reserve(*original, 2);  // at least, not more
    EXPECT_EQ(engine->copyPool().keptCount(), 2u);
    EXPECT_EQ(scene().objects().size(), objects);
    EXPECT_EQ(engine->countWithTag("kept"), 1u);
    frames(1);
    // No awake or onEnable line appears here although two spares were made after the journal was
    // emptied: a spare gets its creation callbacks only when it is served, as the last check
    // shows.
    EXPECT_THAT(taken(), ElementsAre("copy.start", "copy.update", "copy.lateUpdate")) << "the first copy's only";
    GameObject& served = copy();
    EXPECT_EQ(engine->copyPool().keptCount(), 1u);
    EXPECT_EQ(lookOf(served), fresh);
    EXPECT_THAT(taken(), ElementsAre("copy.awake", "copy.onEnable"));
}

TEST_F(CopyReuseTest, CopiesEndingWithTheirSceneAreNotKept) {
    copy();
    // The copy is still alive when its scene is replaced, so it ends through the load and not
    // through a destroy call of its own.
    engine->scenes().loadScene("test");
    frames(1);
    EXPECT_EQ(engine->copyPool().keptCount(), 0u);
}

}  // namespace
}  // namespace pearlsea_test
