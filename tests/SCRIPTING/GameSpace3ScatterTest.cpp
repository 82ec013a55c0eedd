// The scattering of GameSpace3: the yield of a batch against the fixed cell chance, the walks over
// strips, the offsets by the sign of the displacement, and the names, tags, turns and sizes of the
// copies.
#include <cmath>
#include <string>

#include "SCRIPTING/WorldFixture.h"

namespace pearlsea_test {
namespace {

// Drives the two scatter walks of one started GameSpace3 directly and checks the copies they leave
// under the shared parent. The fixture runs the start with no templates, so each test adds its own
// template, sets the window and, where it needs a certain copy, x11, and then calls scatter, which
// picks one of the two walks. The tables hold the number of copies against a binomial model, then
// the cells visited, the side of the cell corner a copy falls on and the finishing of a copy. The
// window, x11, dx and dz are fields of the space, so they must be set before the call.
class GameSpace3Scatter : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        space = &floor();
        frame();  // start, with no templates: the window is at rest and nothing is scattered
    }

    void window(float x1, float x2, float z1, float z2) {
        space->x1 = x1;
        space->x2 = x2;
        space->z1 = z1;
        space->z2 = z2;
    }

    // Returned by value, so the list is a snapshot: clearCopies can destroy children while it
    // loops without changing the sequence under its own iteration.
    std::vector<GameObject*> copies() const { return parent->children(); }

    void clearCopies() {
        for (GameObject* copy : copies()) platform::destroy(*copy);
    }

    // Returns how many children this one call added, as the difference of two counts, so copies
    // that were there before do not inflate the result. With rows true it runs StandObject2, the
    // walk by rows, otherwise StandObject, the grid walk.
    int scatter(bool rows, int numline, const GameObject& obj, float minscale, float maxscale, float dxx) {
        const std::size_t before = copies().size();
        if (rows)
            space->StandObject2(numline, obj, minscale, maxscale, dxx);
        else
            space->StandObject(numline, obj, minscale, maxscale, dxx);
        return static_cast<int>(copies().size() - before);
    }

    GameSpace3* space = nullptr;
};

// ---- yield against the cell chance ------------------------------------------------------------

struct YieldCase {
    // Becomes the suffix of the test's name, so GoogleTest needs it unique within the suite and
    // made of letters, digits and underscores.
    const char* why;
    bool rows;
    float x1, x2, z1, z2;
    int numline;
    float dxx;
    // Number of cells the walk visits, entered by hand: 140 / 20 = 7 per axis gives 49, the strip
    // of 40 by 20 gives 2 * 1 = 2, and a side of 100 has corners at -70 and 30 on each axis, so 4.
    // It must change together with the bounds or dxx.
    int cells;
};

class BatchYield : public GameSpace3Scatter, public ::testing::WithParamInterface<YieldCase> {};

// Every cell is tried with chance min(1, (numline + 1) / a), a = (140 / dxx)^2, until numline copies
// exist: the count is min(Binomial(cells, p), numline).
TEST_P(BatchYield, MatchesTheFixedCellChanceCappedAtNumline) {
    const YieldCase& c = GetParam();
    GameObject& pearl = templateObject("pearl", "perl_par");
    const double a = std::pow(140.0 / c.dxx, 2);
    // Clipping matters for the cells of 100: a = 1.96, and (1 + 1) / 1.96 is above 1, which would
    // make 1 - p negative in the sum below. For 16 pearls on cells of 20, a = 49 and p = 17 / 49.
    const double p = std::min(1.0, (c.numline + 1) / a);
    double mean = 0, square = 0;
    for (int k = 0; k <= c.cells; ++k) {
        // Binomial probability of k hits. The coefficient goes through lgamma, where lgamma(n + 1)
        // is the logarithm of n!, because the factorials themselves grow huge at 49 cells. With p
        // = 1 the terms below k = cells vanish and pow(0, 0) = 1 keeps the last one.
        const double chance = std::exp(std::lgamma(c.cells + 1) - std::lgamma(k + 1) - std::lgamma(c.cells - k + 1)) *
                              std::pow(p, k) * std::pow(1 - p, c.cells - k);
        // Hits beyond numline yield no copy, so the whole upper tail counts as numline. This is
        // what pulls the pearl mean below 49 * 17 / 49 = 17.
        const double yield = std::min(k, c.numline);
        mean += chance * yield;
        square += chance * yield * yield;
    }
    // When the yield is certain the variance is 0 and rounding could leave it slightly negative;
    // without the max the square root would be NaN and the comparison would fail.
    const double spread = std::sqrt(std::max(0.0, square - mean * mean));

    constexpr int kRuns = 1500;
    double total = 0;
    for (int run = 0; run < kRuns; ++run) {
        // Set again in each run, so that all runs start from the same window whatever a walk does
        // to its fields.
        window(c.x1, c.x2, c.z1, c.z2);
        const int made = scatter(c.rows, c.numline, pearl, 1, 1, c.dxx);
        ASSERT_LE(made, c.numline);
        total += made;
        clearCopies();
    }
    // The average of kRuns independent runs scatters by spread / sqrt(kRuns), and five of those
    // make a chance failure very rare. The added 1e-9 leaves room for rounding when spread is 0,
    // as with the certain enemy cells.
    EXPECT_NEAR(total / kRuns, mean, 5 * spread / std::sqrt(kRuns) + 1e-9) << "expected mean " << mean;
}

INSTANTIATE_TEST_SUITE_P(
    GameSpace3, BatchYield,
    ::testing::Values(
        YieldCase{"pearls_over_the_full_square_17_in_49_capped_at_16", false, -70, 70, -70, 70, 16, 20, 49},
        YieldCase{"decorations_over_the_full_square_6_in_49_capped_at_5", false, -70, 70, -70, 70, 5, 20, 49},
        YieldCase{"rows_over_the_full_square_yield_alike", true, -70, 70, -70, 70, 16, 20, 49},
        YieldCase{"a_strip_of_two_cells_keeps_the_same_chance_per_cell", false, -70, -30, -70, -50, 16, 20, 2},
        YieldCase{"enemy_cells_of_100_are_certain_one_school_per_call", false, -70, 70, -70, 70, 1, 100, 4}),
    [](const auto& info) { return std::string(info.param.why); });

// ---- walks over strips -------------------------------------------------------------------------

struct StripCase {
    const char* why;
    bool rows;
    float x1, x2, z1, z2;
    // 100 is far above the 14 cells of the largest strip, so in those cases the limit cannot hide
    // how many cells were visited.
    int numline;
    int made;
};

class StripWalk : public GameSpace3Scatter, public ::testing::WithParamInterface<StripCase> {};

// With x11 = 10 and cells of 20 every cell is certain, so the count is the number of cells visited.
TEST_P(StripWalk, VisitsTheCellsOfTheWindow) {
    const StripCase& c = GetParam();
    GameObject& rock = templateObject("rock", "dec_par");
    // The cell chance uses a = (2 * x11 / dxx)^2, here (20 / 20)^2 = 1, so (numline + 1) / a is at
    // least 1 even for numline 0.
    space->x11 = 10;
    window(c.x1, c.x2, c.z1, c.z2);
    EXPECT_EQ(scatter(c.rows, c.numline, rock, 1, 1, 20), c.made);
    for (const GameObject* copy : copies()) {
        EXPECT_GE(copy->position().z, c.z1);
        // A cell belongs to the walk if its corner lies below z2, so a copy may stand up to one
        // side beyond the window: from the corner at 90 in the strip ending at 90.5 it reaches
        // 108.
        EXPECT_LT(copy->position().z, c.z2 + 20);
    }
}

// The two walks differ on narrow strips: the grid walk fills a strip 10 wide, while the row walk
// needs more than one cell side, so 70 to 90 gives 0 and 70 to 90.5 gives rows at 70 and 90, 2 * 7
// = 14. The case with numline 9 shows a limit over the call, 7 + 2; a limit per row would let all
// 14 through.
INSTANTIATE_TEST_SUITE_P(
    GameSpace3, StripWalk,
    ::testing::Values(StripCase{"grid_walk_on_a_strip_10_wide_visits_one_row", false, -70, 70, 70, 80, 100, 7},
                      StripCase{"row_walk_on_a_strip_10_wide_makes_nothing", true, -70, 70, 70, 80, 100, 0},
                      StripCase{"row_walk_on_a_strip_exactly_one_cell_wide_makes_nothing", true, -70, 70, 70, 90, 100,
                                0},
                      StripCase{"row_walk_on_a_strip_just_wider_visits_two_rows", true, -70, 70, 70, 90.5f, 100, 14},
                      StripCase{"the_count_runs_over_the_whole_call", true, -70, 70, 70, 90.5f, 9, 9},
                      StripCase{"an_empty_x_range_makes_nothing", false, 70, 70, -70, 70, 100, 0},
                      StripCase{"an_empty_z_range_makes_nothing", false, -70, 70, 70, 70, 100, 0},
                      StripCase{"numline_0_makes_nothing", false, -70, 70, -70, 70, 0, 0}),
    [](const auto& info) { return std::string(info.param.why); });

// The window is a full square, so a result of 0 comes from the side alone. Steps of 0 or -20 never
// carry a position up to the far bound, and comparisons with NaN are false, so a walk that relied
// on its loop condition could run without end.
TEST_F(GameSpace3Scatter, ACellSideThatCannotAdvanceTheWalkMakesNothingAndReturns) {
    GameObject& rock = templateObject("rock", "dec_par");
    window(-70, 70, -70, 70);
    for (float dxx : {0.0f, -20.0f, std::nanf("")}) {
        EXPECT_EQ(scatter(false, 5, rock, 1, 1, dxx), 0) << dxx;
        EXPECT_EQ(scatter(true, 5, rock, 1, 1, dxx), 0) << dxx;
    }
}

// ---- offsets -----------------------------------------------------------------------------------

struct OffsetCase {
    const char* why;
    bool rows;
    float dx, dz;
    // Expected side of the cell corner: +1 means 2 to 18 above it, -1 means 2 to 18 below it,
    // which is a tenth to nine tenths of the side of 20.
    float signX, signZ;
};

class Offsets : public GameSpace3Scatter, public ::testing::WithParamInterface<OffsetCase> {};

// One certain copy in the cell with its corner at the origin: its position is its offset.
TEST_P(Offsets, FollowTheSignOfTheDisplacementAsTheWalkHasIt) {
    const OffsetCase& c = GetParam();
    GameObject& rock = templateObject("rock", "dec_par");
    space->x11 = 10;
    space->dx = c.dx;
    space->dz = c.dz;
    // The depth of 30 serves both walks: the row walk makes nothing on a strip of just 20. The
    // grid walk then has a second cell at z = 20, but numline 1 ends the call after the cell at
    // the origin.
    window(0, 20, 0, 30);
    for (int run = 0; run < 20; ++run) {
        ASSERT_EQ(scatter(c.rows, 1, rock, 1, 1, 20), 1);
        const Vector3 p = copies().back()->position();
        // Multiplying by the expected sign folds both sides onto one range: x = -5 with signX = -1
        // gives 5, while a copy on the wrong side turns negative and fails.
        EXPECT_GE(p.x * c.signX, 2 - 1e-4f);
        EXPECT_LE(p.x * c.signX, 18 + 1e-4f);
        EXPECT_GE(p.z * c.signZ, 2 - 1e-4f);
        EXPECT_LE(p.z * c.signZ, 18 + 1e-4f);
        clearCopies();
    }
}

// The walks mirror each other. In the grid walk dz = 0 puts both offsets on the positive side, and
// otherwise each axis follows its own sign; in the row walk dx = 0 has that role. A zero component
// itself counts as positive.
INSTANTIATE_TEST_SUITE_P(GameSpace3, Offsets,
                         ::testing::Values(OffsetCase{"grid_no_movement", false, 0, 0, +1, +1},
                                           OffsetCase{"grid_dz_0_ignores_a_negative_dx", false, -3, 0, +1, +1},
                                           OffsetCase{"grid_both_negative", false, -3, -3, -1, -1},
                                           OffsetCase{"grid_both_set_mixed", false, 3, -3, +1, -1},
                                           OffsetCase{"grid_dx_0_follows_dz", false, 0, -3, +1, -1},
                                           OffsetCase{"rows_dx_0_ignores_a_negative_dz", true, 0, -3, +1, +1},
                                           OffsetCase{"rows_dz_0_follows_dx", true, -3, 0, -1, +1},
                                           OffsetCase{"rows_both_negative", true, -3, -3, -1, -1},
                                           OffsetCase{"rows_both_set_mixed", true, -3, 3, -1, +1}),
                         [](const auto& info) { return std::string(info.param.why); });

// ---- the copies --------------------------------------------------------------------------------

struct CopyCase {
    const char* why;
    const char* templateTag;
    bool rows;
    const char* copyTag;
    bool namedPerl;
};

class CopyFixUp : public GameSpace3Scatter, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyFixUp, NamesTagsTurnsAndSizesTheCopy) {
    const CopyCase& c = GetParam();
    GameObject& original = templateObject("shape", c.templateTag);
    original.setEulerAngles({10, 0, 20});
    // Three different sizes let the checks below tell one common factor from a factor per axis,
    // and a scaled template from a replaced size.
    original.setLocalScale({2, 3, 4});
    space->x11 = 10;
    space->inty = 3.7f;
    window(0, 20, -40, -10);  // one certain copy at x in [2, 18], z in [-38, -22]
    ASSERT_EQ(scatter(c.rows, 1, original, 1, 2, 20), 1);
    GameObject& copy = *copies().back();

    EXPECT_EQ(copy.tag(), c.copyTag);
    EXPECT_EQ(original.tag(), c.templateTag);
    EXPECT_EQ(copy.parent(), parent.get());
    const Vector3 p = copy.position();
    EXPECT_FLOAT_EQ(p.y, 3.7f);
    if (c.namedPerl) {
        EXPECT_EQ(copy.name(), "Perl");
    } else {
        // The template's name, then the x text, then the z text (z is negative here).
        ASSERT_EQ(copy.name().rfind("shape", 0), 0u) << copy.name();
        // Drops the five letters of "shape". As x lies in [2, 18] its text holds no minus, so the
        // first one found starts the z text; a window with negative x would break this split.
        const std::string rest = copy.name().substr(5);
        const std::size_t minus = rest.find('-');
        ASSERT_NE(minus, std::string::npos) << copy.name();
        const std::string xText = rest.substr(0, minus), zText = rest.substr(minus);
        if (c.rows) {
            // Exact equality asks that the text carry enough digits for the float to be read back
            // unchanged.
            EXPECT_EQ(std::stof(xText), p.x) << copy.name();
            EXPECT_EQ(std::stof(zText), p.z) << copy.name();
        } else {
            // The cast cuts towards zero, so z = -37.6 must appear as -37, not -38.
            EXPECT_EQ(xText, std::to_string(static_cast<int>(p.x))) << copy.name();
            EXPECT_EQ(zText, std::to_string(static_cast<int>(p.z))) << copy.name();
        }
    }
    // The template's x and z angles with a whole-degree heading; the template's size times one factor.
    const Vector3 angles = copy.eulerAngles();
    EXPECT_NEAR(angles.x, 10, 1e-3f);
    EXPECT_NEAR(angles.z, 20, 1e-3f);
    EXPECT_NEAR(angles.y, std::round(angles.y), 1e-3f);
    const Vector3 scale = copy.localScale();
    // Recovers the random factor from x, whose template size is 2. A copy with x = 3 has f = 1.5
    // and must then measure 4.5 and 6 on the other axes.
    const float f = scale.x / 2;
    EXPECT_GE(f, 1.0f);
    EXPECT_LE(f, 2.0f);
    EXPECT_FLOAT_EQ(scale.y, 3 * f);
    EXPECT_FLOAT_EQ(scale.z, 4 * f);
}

INSTANTIATE_TEST_SUITE_P(
    GameSpace3, CopyFixUp,
    ::testing::Values(CopyCase{"pearl_named_and_tagged_Perl", "perl_par", false, "Perl", true},
                      CopyCase{"decoration_tagged_decor_keeps_its_position_name", "dec_par", false, "decor", false},
                      CopyCase{"enemy_tagged_Enemy", "enemy_par", false, "Enemy", false},
                      CopyCase{"other_tags_are_kept", "Untagged", false, "Untagged", false},
                      CopyCase{"row_walk_names_with_the_float_texts", "dec_par", true, "decor", false},
                      CopyCase{"row_walk_pearl_is_still_Perl", "perl_par", true, "Perl", true}),
    [](const auto& info) { return std::string(info.param.why); });

}  // namespace
}  // namespace pearlsea_test
