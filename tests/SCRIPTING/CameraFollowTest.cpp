#include <gtest/gtest.h>

#include "CameraFollow.h"
#include "SCRIPTING/LevelFixture.h"

namespace pearlsea_test {
namespace {

TEST(CameraFollowLerpAngle, TakesTheShorterWayRound) {
    const std::tuple<float, float, float, float> cases[] = {
        {0, 90, 0.5f, 45},   {350, 10, 0.5f, 360}, {10, 350, 0.5f, 0},
        {0, 270, 1.0f, -90}, {0, 90, 2.0f, 90},    {0, 90, -1.0f, 0},
    };
    for (const auto& [from, to, t, expected] : cases)
        EXPECT_NEAR(CameraFollow::LerpAngle(from, to, t), expected, 1e-4f) << from << " -> " << to << " at " << t;
}

class CameraFollowTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        fish = &scene().createObject("Player");
        fish->setPosition({20, 1.5f, 30});
        camera = &scene().createObject("Main Camera");
        camera->addComponent<CameraFollow>().target = fish->ref();
    }
    GameObject* fish = nullptr;
    GameObject* camera = nullptr;
};

TEST_F(CameraFollowTest, SettlesBehindAndAboveTheFishLookingAtIt) {
    fish->setEulerAngles({0, 90, 0});  // heading +x: behind is -x
    frames(600);
    // 10 units behind on x (20 - 10) and 5 above (1.5 + 5).
    EXPECT_NEAR(camera->position().x, 10.0f, 1e-2f);
    EXPECT_NEAR(camera->position().y, 6.5f, 1e-2f);
    EXPECT_NEAR(camera->position().z, 30.0f, 1e-2f);
    const Vector3 toFish = glm::normalize(fish->position() - camera->position());
    EXPECT_NEAR(glm::dot(camera->forward(), toFish), 1.0f, 1e-4f);
}

// The level's first frame shows the fish from behind at once, whatever its heading; the sight,
// which the autoplayer looks through, follows as the camera always did: damped from where it was
// put, with its own distance and height, looking at the fish itself.
TEST_F(CameraFollowTest, TheCameraStartsAtItsRestingPlaceWhileTheSightSwingsInDamped) {
    auto& follow = *camera->getComponent<CameraFollow>();
    follow.lookAhead = 10.0f;
    follow.sightDistance = 4.0f;
    follow.sightHeight = 2.0f;
    follow.placeSight();
    fish->setEulerAngles({0, 90, 0});
    frames(1);
    EXPECT_NEAR(camera->position().x, 10.0f, 1e-3f);
    EXPECT_NEAR(camera->position().y, 6.5f, 1e-3f);
    EXPECT_NEAR(camera->position().z, 30.0f, 1e-3f);
    const Vector3 toAhead = glm::normalize(fish->position() + Vector3(10, 0, 0) - camera->position());
    EXPECT_NEAR(glm::dot(camera->forward(), toAhead), 1.0f, 1e-4f) << "it looks ahead of the fish";
    // One frame of rotation damping from behind on the z axis: still near there, not at x = 16.
    EXPECT_GT(follow.sight().position.x, 19.0f) << "the sight is not snapped";
    EXPECT_LT(follow.sight().position.z, 27.0f);

    frames(600);
    const CameraFollow::Pose& sight = follow.sight();
    EXPECT_NEAR(sight.position.x, 16.0f, 1e-2f);
    EXPECT_NEAR(sight.position.y, 3.5f, 1e-2f);
    EXPECT_NEAR(sight.position.z, 30.0f, 1e-2f);
    EXPECT_NEAR(glm::dot(sight.forward(), glm::normalize(fish->position() - sight.position)), 1.0f, 1e-4f);
}

TEST_F(CameraFollowTest, HeadingAndHeightAreDampedByTheFrameTime) {
    frames(600);  // settled behind the fish, heading 0
    fish->setEulerAngles({0, 90, 0});
    fish->setPosition(fish->position() + Vector3(0, 10, 0));
    frames(1);
    // Rotation damping 3 and height damping 2, times one frame of 1/60 s.
    EXPECT_NEAR(camera->eulerAngles().y, 90.0f * 3.0f / 60.0f, 1e-2f);
    EXPECT_NEAR(camera->position().y, 6.5f + 10.0f * 2.0f / 60.0f, 1e-3f);
}

}  // namespace
}  // namespace pearlsea_test
