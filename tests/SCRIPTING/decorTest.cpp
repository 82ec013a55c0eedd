// The overlap rule of decor: a decoration gives way to everything but tiles, the fish, enemies and
// larger decorations.
#include "SCRIPTING/WorldFixture.h"
#include "decor.h"

namespace pearlsea_test {
namespace {

struct OverlapCase {
    // Doubles as the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* why;
    float selfScale;
    const char* otherTag;
    // Matters for the namesake case: an object with self's own name but the tag "dec_par" is left
    // alone, and self stays too, while an untagged boulder makes self go.
    const char* otherName;
    float otherScale;
    bool otherIsDecoration;  // carries decor and a trigger, as a scattered decoration does
    bool selfGoes;
    bool otherGoes;
};

class DecorOverlap : public WorldTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(DecorOverlap, DecidesWhoGivesWay) {
    const OverlapCase& c = GetParam();
    Ref<GameObject> self, other;
    {
        Engine::CreationBatch batch(*engine);
        self = object("rock12-4", "decor", {0, 0.7f, 0}).ref();
        self->setLocalScale(Vector3(c.selfScale));
        self->addComponent<decor>();
        self->addComponent<platform::BoxCollider>(Vector3(2, 2, 2), true);
        // The centres are half a unit apart on x and z and the boxes are 2 wide at scale 1 or
        // more, so the two overlap in every case.
        other = object(c.otherName, c.otherTag, {0.5f, 0.7f, 0.5f}).ref();
        other->setLocalScale(Vector3(c.otherScale));
        // The flag also chooses the collider kind: a decoration gets a trigger, anything else a
        // solid box.
        other->addComponent<platform::BoxCollider>(Vector3(2, 2, 2), c.otherIsDecoration);
        if (c.otherIsDecoration) other->addComponent<decor>();
    }
    for (int i = 0; i < 3; ++i) frame();
    // A Ref tests false once its object is destroyed, so !self means that self gave way.
    EXPECT_EQ(!self, c.selfGoes);
    EXPECT_EQ(!other, c.otherGoes);
    // No case may log a line starting with "SCENE:", not even the equal pair, where both objects
    // are removed.
    EXPECT_FALSE(logged("SCENE:"));
}

INSTANTIATE_TEST_SUITE_P(
    decor, DecorOverlap,
    ::testing::Values(
        OverlapCase{"the_smaller_decoration_goes_1_2_against_1_7", 1.2f, "decor", "weed3-8", 1.7f, true, true, false},
        OverlapCase{"the_larger_one_removes_the_smaller", 1.7f, "decor", "weed3-8", 1.2f, true, false, true},
        OverlapCase{"two_of_equal_size_remove_each_other", 1.4f, "decor", "weed3-8", 1.4f, true, true, true},
        OverlapCase{"a_pearl_wins", 1.7f, "Perl", "Perl", 1.0f, false, true, false},
        OverlapCase{"any_other_object_wins", 1.7f, "Untagged", "boulder", 1.0f, false, true, false},
        OverlapCase{"a_tile_shares_the_space", 1.7f, "plane1", "Plane", 1.0f, false, false, false},
        OverlapCase{"the_fish_shares_the_space", 1.7f, "Player", "Player", 1.0f, false, false, false},
        OverlapCase{"an_enemy_shares_the_space", 1.7f, "Enemy", "shark40-2", 1.0f, false, false, false},
        OverlapCase{"a_namesake_of_another_tag_is_left_alone", 1.7f, "dec_par", "rock12-4", 1.0f, false, false, false}),
    [](const auto& info) { return std::string(info.param.why); });

}  // namespace
}  // namespace pearlsea_test
