/*
 * Draws from a seeded random source and turns a vector by Euler angles, comparing the results with
 * known ranges and directions. Fixed seeds make each random check repeatable, and the angle test
 * walks a table whose rows name the failing case.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Random.h"
#include "platform/core/Vector3.h"

namespace {

TEST(RandomTest, IntegerRangesExcludeTheUpperEndFloatRangesIncludeBoth) {
    platform::Random random;
    random.seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(random.range(0, 4));
    // Set equality checks both sides at once: 4 never came up, and each of 0 to 3 did. The extra
    // parentheses keep the commas from splitting the macro's arguments.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(random.range(5, 5), 5) << "an empty range gives its lower end";
    // Neither start value passes the checks below by itself, so draws must come near both ends.
    float low = 1, high = 0;
    for (int i = 0; i < 20000; ++i) {
        float v = random.range(-1.0f, 1.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_LT(low, -0.99f);
    EXPECT_GT(high, 0.99f);
    EXPECT_EQ(random.range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, TheSameSeedReplaysTheSameDraws) {
    platform::Random a, b;
    a.seed(42);
    b.seed(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.range(0, 1000), b.range(0, 1000));
}

struct EulerCase {
    const char* why;
    platform::Vector3 degrees;
    platform::Vector3 forward;  // where (0, 0, 1) ends up
};

TEST(EulerTest, AnglesTurnTheForwardDirectionAsTheGameExpects) {
    const EulerCase cases[] = {
        {"no turn", {0, 0, 0}, {0, 0, 1}},
        {"yaw 90 turns towards +x", {0, 90, 0}, {1, 0, 0}},
        {"yaw -90 turns towards -x", {0, -90, 0}, {-1, 0, 0}},
        {"pitch 90 looks down", {90, 0, 0}, {0, -1, 0}},
        {"roll keeps forward", {0, 0, 45}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        platform::Vector3 f = platform::quaternionFromEuler(c.degrees) * platform::Vector3(0, 0, 1);
        EXPECT_NEAR(f.x, c.forward.x, 1e-5f) << c.why;
        EXPECT_NEAR(f.y, c.forward.y, 1e-5f) << c.why;
        EXPECT_NEAR(f.z, c.forward.z, 1e-5f) << c.why;
        platform::Quaternion back =
            platform::quaternionFromEuler(platform::eulerFromQuaternion(platform::quaternionFromEuler(c.degrees)));
        // q and -q are the same rotation, so the sign of the dot product is dropped. Comparing
        // angles could fail, as several triples can give one rotation.
        EXPECT_NEAR(std::abs(glm::dot(back, platform::quaternionFromEuler(c.degrees))), 1.0f, 1e-5f)
            << c.why << ": euler angles read back to the same rotation";
    }
}

}  // namespace
