// A long swim over the endless floor: 20,000 frames of the level scene under scripted keys. The
// number of objects per tag stays bounded, coordinates stay near the origin, the fish always has
// a tile under it, and the scene does not grow.
#include <algorithm>
#include <cmath>
#include <functional>

#include "Global.h"
#include "platform/physics/PhysicsWorld.h"
#include "scenes/WorldSceneFixture.h"

namespace pearlsea_test {
namespace {

using platform::Key;

// One scripted swim. The keys function is asked anew for each frame, and why also serves as the
// test's name, so it may hold only letters, digits and underscores.
struct SoakCase {
    const char* why;
    // The keys held in a frame.
    std::function<std::vector<Key>(int frame)> keys;
    int leastShifts;  // a swim that leaves the square must cross the shift line often
    int leastPearls;
};

// Scene object and physics body counts at one sampled frame, compared over time at the end of the
// run.
struct Sample {
    std::size_t objects = 0;
    std::size_t bodies = 0;
};

class WorldSoak : public WorldScene, public ::testing::WithParamInterface<SoakCase> {
protected:
    // Releases all three keys before pressing the wanted ones, so a key held in the last frame
    // does not stay down. A script that uses another key needs it added to this list, or it is
    // never released.
    void hold(const std::vector<Key>& keys) {
        for (Key key : {Key::A, Key::D, Key::S}) engine->input().setKey(key, false);
        for (Key key : keys) engine->input().setKey(key, true);
    }
};

TEST_P(WorldSoak, TheFloorStreamsForeverWithinBounds) {
    constexpr int kFrames = 20000;
    // Sampling every 50th of 20,000 frames gives 400 samples.
    constexpr int kEvery = 50;
    loadLevel(3);

    std::vector<Sample> samples;
    std::size_t mostPearls = 0, mostDecorations = 0, mostEnemies = 0;
    float farthest = 0, fishFarthest = 0;
    int shifts = 0;
    Vector3 last = fish->position();
    for (int f = 0; f < kFrames; ++f) {
        hold(GetParam().keys(f));
        frame();
        const Vector3 now = fish->position();
        // At 1/60 s a frame, swimming 20 units in one step would take a speed of 1,200 units a
        // second, so a jump this large is counted as a shift.
        if (glm::length(now - last) > 20) ++shifts;  // the world was moved back under the fish
        last = now;
        fishFarthest = std::max({fishFarthest, std::fabs(now.x), std::fabs(now.z)});
        // Shifts and the fish's own distance are followed in every frame; the tag searches and the
        // ray below run only on sampled frames.
        if (f % kEvery != 0) continue;

        mostPearls = std::max(mostPearls, tagged("Perl").size());
        mostDecorations = std::max(mostDecorations, tagged("decor").size());
        mostEnemies = std::max(mostEnemies, tagged("Enemy").size());
        for (const char* tag : {"Perl", "decor", "Enemy", "plane1"}) {
            for (const GameObject* object : tagged(tag)) {
                const Vector3 p = object->position();
                // Tiles count as 0, which leaves them out of the distance limit that pearls,
                // decorations and enemies must keep.
                const float reach = std::string(tag) == "plane1" ? 0.0f : std::max(std::fabs(p.x), std::fabs(p.z));
                farthest = std::max(farthest, reach);
            }
        }
        const auto under = engine->physics().raycast({now.x, 0.8f, now.z}, {0, -1, 0});
        ASSERT_TRUE(under && under->objectTag == "plane1") << "no tile under the fish at frame " << f;
        samples.push_back({engine->activeScene().objects().size(), engine->physics().bodyCount()});
    }

    EXPECT_LE(fishFarthest, 36.0f);
    EXPECT_LE(farthest, 300.0f);
    EXPECT_LE(mostPearls, 100u);
    EXPECT_LE(mostDecorations, 75u);
    EXPECT_LE(mostEnemies, 4u) << "one enemy template, and no new school while three are about";

    // The scene holds no more in its last quarter than it held in its second one.
    auto most = [&](std::size_t from, std::size_t to, std::size_t Sample::*field) {
        std::size_t top = 0;
        for (std::size_t i = from; i < to; ++i) top = std::max(top, samples[i].*field);
        return top;
    };
    // With 400 samples q is 100, so samples 300 to 399 are held against 100 to 199, and the first
    // quarter is left out. The limit allows a quarter more plus 20: a peak of 400 objects permits
    // 400 * 5 / 4 + 20 = 520.
    const std::size_t q = samples.size() / 4;
    EXPECT_LE(most(3 * q, samples.size(), &Sample::objects), most(q, 2 * q, &Sample::objects) * 5 / 4 + 20);
    EXPECT_LE(most(3 * q, samples.size(), &Sample::bodies), most(q, 2 * q, &Sample::bodies) * 5 / 4 + 20);

    for (const auto& line : engine->console().history()) {
        EXPECT_EQ(line.rfind("SCENE: GameSpace3", 0), std::string::npos) << line;
        EXPECT_EQ(line.rfind("SCENE: decor", 0), std::string::npos) << line;
    }
    RecordProperty("world_shifts", shifts);
    EXPECT_GE(shifts, GetParam().leastShifts);
    // SetUp sets this counter to zero, so it holds only what this swim collected.
    EXPECT_GE(Global::PERLS, GetParam().leastPearls) << "pearls on the way are within the fish's reach";
}

INSTANTIATE_TEST_SUITE_P(World, WorldSoak,
                         ::testing::Values(SoakCase{"D_held", [](int) { return std::vector<Key>{Key::D}; }, 0, 0},
                                           SoakCase{"cruising_straight", [](int) { return std::vector<Key>{}; }, 50, 1},
                                           SoakCase{"wandering_left_and_right",
                                                    [](int f) {
                                                        // A round lasts 1,800 frames, or 30 seconds: D for
                                                        // frames 0 to 119, A for 900 to 999, and no key in
                                                        // between. D is held 20 frames longer than A, and
                                                        // the run fits eleven full rounds.
                                                        const int phase = f % 1800;
                                                        if (phase < 120) return std::vector<Key>{Key::D};
                                                        if (phase >= 900 && phase < 1000)
                                                            return std::vector<Key>{Key::A};
                                                        return std::vector<Key>{};
                                                    },
                                                    20, 1}),
                         [](const auto& info) { return std::string(info.param.why); });

}  // namespace
}  // namespace pearlsea_test
