// The blink that says a power-up is about to end, as a function of the time left only.
#include <gtest/gtest.h>

#include <vector>

#include "content/PowerUpWarning.h"

namespace content {
namespace {

TEST(PowerUpWarning, SecondsLeftFollowTheFrameCounter) {
    struct Case {
        const char* why;
        int counter;
        float expected;
    };
    const Case cases[] = {
        {"never taken", 0, -1.0f},
        {"spent", 10000, -1.0f},
        {"after the pickup's own tick: 498 ticks to go", 40, 498.0f / 60.0f},
        {"on the last tick in force", 9980, 1.0f / 60.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const float left = PowerUpWarning::secondsLeft(c.counter, 1.0f / 60.0f);
        if (c.expected < 0.0f)
            EXPECT_LT(left, 0.0f);
        else
            EXPECT_NEAR(left, c.expected, 1e-5f);
    }
    // At half the frame rate the same counter is twice the time.
    EXPECT_NEAR(PowerUpWarning::secondsLeft(9000, 1.0f / 30.0f), 50.0f / 30.0f, 1e-5f);
    // The HUD's bar: full as it is taken, half way at 5010, empty when none is in force.
    EXPECT_FLOAT_EQ(PowerUpWarning::shareLeft(20), 1.0f);
    EXPECT_FLOAT_EQ(PowerUpWarning::shareLeft(5010), 0.5f);
    EXPECT_FLOAT_EQ(PowerUpWarning::shareLeft(10000), 0.0f);
    EXPECT_FLOAT_EQ(PowerUpWarning::shareLeft(0), 0.0f);
}

TEST(PowerUpWarning, TheLookIsSteadyUntilTheLastSecondsThenBlinksFasterToTheEnd) {
    for (const float left : {-1.0f, 8.0f, 2.5f, PowerUpWarning::kSeconds})
        EXPECT_FLOAT_EQ(PowerUpWarning::strength(left), 1.0f) << left;
    // No jump as the warning starts.
    EXPECT_NEAR(PowerUpWarning::strength(PowerUpWarning::kSeconds - 1e-4f), 1.0f, 1e-3f);

    // Sampled finely over the warning: the troughs dim the look clearly and come closer together.
    std::vector<float> troughs;
    float before = 1.0f, now = PowerUpWarning::strength(PowerUpWarning::kSeconds - 0.001f);
    for (float left = PowerUpWarning::kSeconds - 0.002f; left > 0.0f; left -= 0.001f) {
        const float next = PowerUpWarning::strength(left);
        EXPECT_GE(next, PowerUpWarning::kDim - 1e-4f);
        EXPECT_LE(next, 1.0f + 1e-4f);
        if (now < before && now <= next) {
            EXPECT_LT(now, 0.3f) << "a shallow blink at " << left << " s left";
            troughs.push_back(left);
        }
        before = now;
        now = next;
    }
    ASSERT_GE(troughs.size(), 6u);
    EXPECT_LE(troughs.size(), 14u);
    const float firstGap = troughs[0] - troughs[1];
    const float lastGap = troughs[troughs.size() - 2] - troughs.back();
    EXPECT_LT(lastGap, firstGap * 0.6f) << "the blinks do not quicken";
}

}  // namespace
}  // namespace content
