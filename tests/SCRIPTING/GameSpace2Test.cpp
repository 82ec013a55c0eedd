// GameSpace2: one fixed square of decorations at start, limited per row of cells.
#include <cmath>
#include <map>

#include "GameSpace2.h"
#include "SCRIPTING/WorldFixture.h"

namespace pearlsea_test {
namespace {

class GameSpace2Square : public WorldTest {
protected:
    GameSpace2& square() {
        Engine::CreationBatch batch(*engine);
        parent = object("Scattered").ref();
        GameSpace2& made = object("Square").addComponent<GameSpace2>();
        made.objParent = parent;
        return made;
    }
    std::vector<GameObject*> copies() const { return parent->children(); }
};

TEST_F(GameSpace2Square, StartScattersEachDecorationTemplateOverTheSquare) {
    GameObject& weed = templateObject("weed", "dec_par");
    templateObject("pearl", "perl_par");  // not a decoration: never scattered here
    GameSpace2& space = square();
    frame();
    EXPECT_TRUE(space.startset);
    EXPECT_EQ(space.x11, 70.0f);
    EXPECT_EQ(space.z1, -70.0f);
    EXPECT_EQ(space.z2, 70.0f);
    for (const GameObject* copy : copies()) {
        EXPECT_EQ(copy->tag(), "decor");
        const Vector3 p = copy->position();
        EXPECT_FLOAT_EQ(p.y, 0.7f);
        for (float c : {p.x, p.z}) {
            const float into = std::fmod(c + 70, 4.0f);  // offsets 0.4 to 3.6, always positive
            EXPECT_GE(into, 0.4f - 1e-3f);
            EXPECT_LE(into, 3.6f + 1e-3f);
        }
        EXPECT_GE(copy->localScale().x, 0.8f);
        EXPECT_LE(copy->localScale().x, 1.5f);
        ASSERT_EQ(copy->name().rfind("weed", 0), 0u);
    }
    EXPECT_EQ(weed.tag(), "dec_par");
}

// 35 rows of 35 cells at 5 in 1225 per cell, at most 4 per row: just under 5 per template.
TEST_F(GameSpace2Square, YieldsJustUnderFivePerTemplateOnAverage) {
    GameObject& weed = templateObject("weed", "dec_par");
    GameSpace2& space = square();
    frame();
    const double p = 5.0 / 1225.0;
    double rowMean = 0, rowSquare = 0;
    for (int k = 0; k <= 35; ++k) {
        const double chance = std::exp(std::lgamma(36) - std::lgamma(k + 1) - std::lgamma(36 - k)) * std::pow(p, k) *
                              std::pow(1 - p, 35 - k);
        rowMean += chance * std::min(k, 4);
        rowSquare += chance * std::min(k, 4) * std::min(k, 4);
    }
    const double mean = 35 * rowMean, spread = std::sqrt(35 * (rowSquare - rowMean * rowMean));
    constexpr int kRuns = 800;
    double total = 0;
    for (int run = 0; run < kRuns; ++run) {
        for (GameObject* copy : copies()) platform::destroy(*copy);
        space.StandObject2(4, weed, 0.8f, 1.5f, 4);
        total += static_cast<double>(copies().size());
    }
    EXPECT_LT(mean, 5.0);
    EXPECT_NEAR(total / kRuns, mean, 5 * spread / std::sqrt(kRuns));
}

// With every cell certain the limit shows: four copies in every row, in its first four cells.
TEST_F(GameSpace2Square, TheLimitIsPerRowNotPerCall) {
    GameObject& weed = templateObject("weed", "dec_par");
    GameSpace2& space = square();
    frame();
    for (GameObject* copy : copies()) platform::destroy(*copy);
    space.x11 = 2;  // a = 1: every cell is chosen
    space.StandObject2(4, weed, 1, 1, 4);
    std::map<int, int> perRow;
    for (const GameObject* copy : copies()) {
        const Vector3 p = copy->position();
        perRow[static_cast<int>(std::floor((p.z + 70) / 4))] += 1;
        EXPECT_LT(p.x, -70 + 16.0f);
    }
    EXPECT_EQ(perRow.size(), 35u);
    for (const auto& [row, count] : perRow) EXPECT_EQ(count, 4) << "row " << row;
}

}  // namespace
}  // namespace pearlsea_test
