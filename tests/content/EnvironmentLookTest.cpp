// The five environment sets: their fog colours are the levels' texts, each sky melts into its fog
// at the horizon, and no two sets look alike.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/EnvironmentLook.h"
#include "content/MeshLibrary.h"

namespace content {
namespace {

// Brightness with the Rec. 709 weights, green counting most and blue least. The weights add up to
// 1, so white gives 1 and black 0.
float luminance(const platform::Vector3& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Both ends are allowed, and all three channels must pass.
bool within01(const platform::Vector3& c) {
    return glm::all(glm::greaterThanEqual(c, platform::Vector3(0.0f))) &&
           glm::all(glm::lessThanEqual(c, platform::Vector3(1.0f)));
}

struct FogCase {
    int index;
    std::string text;
    int red, green, blue;
};

// Red, green and blue are the text's hex pairs in decimal: in "#35815B", 35 is 53, 81 is 129 and
// 5B is 91. Sets 1 and 4 share one fog colour on purpose of the test below, which asks that they
// still differ elsewhere.
const FogCase fogCases[] = {
    {0, "#35815B", 53, 129, 91}, {1, "#4FA0D7", 79, 160, 215}, {2, "#2D6097", 45, 96, 151},
    {3, "#039088", 3, 144, 136}, {4, "#4FA0D7", 79, 160, 215},
};

TEST(EnvironmentLook, FogIsTheLevelsColourAndTheSkyMeetsItAtTheHorizon) {
    for (const FogCase& c : fogCases) {
        SCOPED_TRACE(c.text);
        const EnvironmentLook& look = environmentLook(c.index);
        EXPECT_EQ(look.index, c.index);
        EXPECT_EQ(look.fogColorText, c.text);
        // The stored channels run from 0 to 1, so they are scaled back to bytes; the tolerance
        // leaves room for float rounding only, far less than one byte step.
        EXPECT_NEAR(look.fogColor.r * 255.0f, c.red, 1e-3f);
        EXPECT_NEAR(look.fogColor.g * 255.0f, c.green, 1e-3f);
        EXPECT_NEAR(look.fogColor.b * 255.0f, c.blue, 1e-3f);
        ASSERT_NE(look.skybox, nullptr);
        // The renderer shades the fog of a place with its water's shift; the horizon is that colour.
        EXPECT_EQ(look.skybox->horizon, glm::clamp(look.fogColor + look.skybox->water.fogShift, platform::Vector3(0.0f),
                                                   platform::Vector3(1.0f)));
        // Under water the light comes from above.
        EXPECT_GT(luminance(look.skybox->top), luminance(look.skybox->horizon));
        EXPECT_GT(luminance(look.skybox->horizon), luminance(look.skybox->bottom));
    }
}

TEST(EnvironmentLook, NoTwoSetsLookAlikeEvenWithTheSameFog) {
    for (int a = 0; a < environmentCount; ++a) {
        // Starting at a + 1 takes each pair once and never compares a set with itself.
        for (int b = a + 1; b < environmentCount; ++b) {
            SCOPED_TRACE(std::to_string(a) + " and " + std::to_string(b));
            const platform::Skybox& x = *environmentLook(a).skybox;
            const platform::Skybox& y = *environmentLook(b).skybox;
            const float difference =
                glm::distance(x.top, y.top) + glm::distance(x.horizon, y.horizon) + glm::distance(x.bottom, y.bottom);
            // The three distances are summed, so sets with close horizons can still pass through
            // their top and bottom colours. Sets 1 and 4, with the same fog text, rely on this
            // unless their water shifts the fog differently.
            EXPECT_GT(difference, 0.15f);
            EXPECT_NE(environmentLook(a).name, environmentLook(b).name);
            EXPECT_GT(glm::distance(environmentLook(a).pearlTint, environmentLook(b).pearlTint), 0.05f);
        }
    }
}

TEST(EnvironmentLook, EachSetScattersSeveralDecorationsFromTheMeshLibrary) {
    for (int i = 0; i < environmentCount; ++i) {
        const EnvironmentLook& look = environmentLook(i);
        SCOPED_TRACE(look.name);
        EXPECT_GE(look.decorations.size(), 3u);
        std::set<std::string> kinds;
        for (const DecorationLook& d : look.decorations) {
            ASSERT_NE(d.mesh, nullptr);
            EXPECT_EQ(d.name, d.mesh->name);
            EXPECT_TRUE(within01(d.tint));
            // The kind is the part of the name before its first underscore, so variants of one
            // kind count once. Without an underscore, find gives npos and the whole name is the
            // kind.
            kinds.insert(d.name.substr(0, d.name.find('_')));
        }
        EXPECT_GE(kinds.size(), 2u) << "a set should mix at least two kinds of decoration";
        EXPECT_TRUE(within01(look.floorTint));
        EXPECT_TRUE(within01(look.pearlTint));
        EXPECT_TRUE(within01(look.enemyTint));
    }
}

// The palette carries every colour of the look but none of the place's own meshes; the look draws
// them: the hero pieces in their slots and the place's sand tile.
TEST(EnvironmentLook, ThePaletteIsTheLookWithoutThePlacesOwnMeshes) {
    for (int i = 0; i < environmentCount; ++i) {
        const EnvironmentLook& palette = environmentPalette(i);
        const EnvironmentLook& look = environmentLook(i);
        SCOPED_TRACE(look.name);
        EXPECT_EQ(palette.name, look.name);
        // This compares the pointers, not the colours: palette and look must share one skybox
        // object.
        EXPECT_EQ(palette.skybox, look.skybox);
        EXPECT_EQ(palette.fogColor, look.fogColor);
        EXPECT_EQ(palette.floorTint, look.floorTint);
        EXPECT_EQ(palette.pearlTint, look.pearlTint);
        EXPECT_EQ(palette.pearlGlow, look.pearlGlow);
        EXPECT_EQ(palette.enemyTint, look.enemyTint);
        EXPECT_EQ(palette.floorMesh, nullptr);
        EXPECT_EQ(look.floorMesh, MeshLibrary::shared().floorTile(i));
        // An assertion that stops the test, because the loop below uses one index for both lists.
        ASSERT_EQ(palette.decorations.size(), look.decorations.size());
        int heroes = 0;
        for (std::size_t d = 0; d < look.decorations.size(); ++d) {
            EXPECT_EQ(palette.decorations[d].mesh, look.decorations[d].mesh);
            EXPECT_EQ(palette.decorations[d].tint, look.decorations[d].tint);
            // A slot has two meshes: the plain one, which palette and look share, and the visual,
            // which only the look fills in. A visual equal to the plain mesh means the slot has no
            // hero piece, so it is not counted below.
            EXPECT_EQ(palette.decorations[d].visual, nullptr);
            ASSERT_NE(look.decorations[d].visual, nullptr);
            if (look.decorations[d].visual != look.decorations[d].mesh) ++heroes;
        }
        EXPECT_GE(heroes, 3) << "a place draws its own hero pieces in most slots";
    }
    // The palette wraps its index too, and hands out the same stored object for -1 as for 4 rather
    // than a fresh copy.
    EXPECT_EQ(&environmentPalette(-1), &environmentPalette(4));
}

// Writes a colour out for the failure messages below.
std::string text(const platform::Vector3& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// The accent comes first and the floor second. Each accent is refused on one floor and accepted on
// another, so the rule must judge the pair and cannot simply ban a colour.
TEST(EnvironmentLook, TheRuleTellsAPickupLostOnItsFloor) {
    EXPECT_FALSE(standsOutOn({0.86f, 0.16f, 0.52f}, {0.74f, 0.6f, 0.58f}));  // a pink shell on rose sand
    EXPECT_FALSE(standsOutOn({1.0f, 0.82f, 0.15f}, {0.78f, 0.62f, 0.4f}));   // a golden star on yellow sand
    EXPECT_TRUE(standsOutOn({1.0f, 0.82f, 0.15f}, {0.68f, 0.64f, 0.58f}));   // on pale grey sand
    EXPECT_TRUE(standsOutOn({0.86f, 0.16f, 0.52f}, {0.45f, 0.42f, 0.28f}));  // on olive ground
}

TEST(EnvironmentLook, NoFloorWearsThePickupsAccentColours) {
    for (int i = 0; i < environmentCount; ++i) {
        // The palette is enough here, since the test above holds its colours equal to the look's
        // and no mesh is examined.
        const EnvironmentLook& look = environmentPalette(i);
        SCOPED_TRACE(look.name);
        // With no floor colours the loops below would check nothing and pass, so an empty list
        // stops the test.
        ASSERT_FALSE(look.floorColors.empty());
        EXPECT_EQ(look.accents.back(), look.pearlGlow);
        // Each floor colour is multiplied channel by channel with the set's floor tint before the
        // comparison, so changing the tint alone can make an accent fail.
        for (const platform::Vector3& floor : look.floorColors)
            for (const platform::Vector3& accent : look.accents)
                EXPECT_TRUE(standsOutOn(accent, floor * look.floorTint))
                    << "accent " << text(accent) << " on floor " << text(floor);
    }
}

// Addresses are compared, so wrapping must return the very same set: 12 is two rounds of five plus
// 2. For -1 the remainder operator of C++ gives -1, not 4, so negative indices need their own
// step.
TEST(EnvironmentLook, AnyIndexWrapsIntoTheFiveSets) {
    EXPECT_EQ(&environmentLook(5), &environmentLook(0));
    EXPECT_EQ(&environmentLook(12), &environmentLook(2));
    EXPECT_EQ(&environmentLook(-1), &environmentLook(4));
}

}  // namespace
}  // namespace content
