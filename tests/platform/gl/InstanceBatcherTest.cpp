// How mesh draws become instanced batches (no GL needed).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/gl/InstanceBatcher.h"
#include "platform/render/TestMeshes.h"

namespace {

using pearlsea_test::placed;
using pearlsea_test::square;
using platform::MeshDraw;
using platform::gl::InstanceBatcher;

// Both meshes are interleaved in the input, 334 rocks and 666 pearls, so merging only neighbouring
// draws would give hundreds of batches instead of two.
TEST(InstanceBatcher, OpaqueDrawsOfOneMeshMakeOneBatchWhateverTheOrder) {
    const auto pearl = square("pearl");
    const auto rock = square("rock");
    std::vector<MeshDraw> draws;
    for (int i = 0; i < 1000; ++i) draws.push_back({i % 3 == 0 ? rock : pearl, placed({float(i), 0, 10})});
    InstanceBatcher batcher;
    batcher.build(draws, {0, 0, 0});

    ASSERT_EQ(batcher.batches().size(), 2u);
    std::size_t total = 0;
    for (const auto& batch : batcher.batches()) {
        EXPECT_FALSE(batch.blended);
        total += batch.count;
        // Every instance of the batch is one of that mesh's draws.
        for (std::size_t i = batch.first; i < batch.first + batch.count; ++i) {
            // The matrix is column-major, so element 12 is the x of its translation. Each draw was
            // placed at x equal to its own index, which lets an instance name the draw it came
            // from: x 7 is draws[7], a pearl, since 7 % 3 is 1.
            const int drawIndex = static_cast<int>(batcher.instances()[i].model[12]);
            EXPECT_EQ(draws[static_cast<std::size_t>(drawIndex)].mesh.get(), batch.mesh->get());
        }
    }
    // The loop above checks only instances that a batch covers; the total catches draws that were
    // dropped.
    EXPECT_EQ(total, 1000u);
}

TEST(InstanceBatcher, BlendedDrawsComeLastBackToFrontInRunsOfOneMesh) {
    const auto glass = square("glass");
    const auto bubble = square("bubble");
    const auto solid = square("solid");
    // Alpha below 1 makes a draw blended. The solid one gives no colour and is expected in the
    // opaque batch.
    const platform::Color4 half{1, 1, 1, 0.5f};
    // Distances 30 (glass), 20 (glass), 10 (bubble), 5 (glass), and one opaque in between.
    std::vector<MeshDraw> draws{{glass, placed({0, 0, 5}), half},
                                {bubble, placed({0, 0, 10}), half},
                                {solid, placed({0, 0, 1})},
                                {glass, placed({0, 0, 30}), half},
                                {glass, placed({0, 0, 20}), half}};
    InstanceBatcher batcher;
    batcher.build(draws, {0, 0, 0});

    const auto& batches = batcher.batches();
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_FALSE(batches[0].blended);
    EXPECT_EQ(batches[0].mesh->get(), solid.get());
    // Sorted by distance the blended draws read glass 30, glass 20, bubble 10, glass 5. The last
    // glass may not join the first two, because it would then be drawn before the bubble that lies
    // behind it.
    const struct {
        const platform::MeshData* mesh;
        std::size_t count;
    } blended[] = {{glass.get(), 2}, {bubble.get(), 1}, {glass.get(), 1}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(batches[i + 1].blended);
        EXPECT_EQ(batches[i + 1].mesh->get(), blended[i].mesh) << "batch " << i + 1;
        EXPECT_EQ(batches[i + 1].count, blended[i].count) << "batch " << i + 1;
    }
    std::vector<float> depths;
    // Running from the first blended batch to the end of the instances relies on the opaque ones
    // being stored first. Element 14 is the z of the translation, here equal to the distance from
    // the eye.
    for (std::size_t i = batches[1].first; i < batcher.instances().size(); ++i)
        depths.push_back(batcher.instances()[i].model[14]);
    EXPECT_EQ(depths, (std::vector<float>{30, 20, 10, 5}));
}

TEST(InstanceBatcher, EachEffectOfAMeshIsABatchOfItsOwn) {
    // Each effect has its own shader program, so one mesh drawn two ways is two batches, in every pass.
    const auto fish = square("fish");
    std::vector<MeshDraw> draws;
    for (const bool additive : {false, true})
        for (int i = 0; i < 6; ++i) {
            MeshDraw draw{fish, placed({float(i), 0, 10})};
            // Two passes times two effects gives four batches, with three of the six draws of each
            // pass in each. The effects alternate as x grows, and distance grows with x, so
            // additive draws cut into runs by distance, as blended ones are, would make six
            // batches instead of two.
            draw.additive = additive;
            draw.effect = i % 2 ? platform::DrawEffect::Swim : platform::DrawEffect::None;
            draws.push_back(draw);
        }
    InstanceBatcher batcher;
    batcher.build(draws, {0, 0, 0});

    ASSERT_EQ(batcher.batches().size(), 4u);
    for (const auto& batch : batcher.batches()) {
        EXPECT_EQ(batch.count, 3u);
        for (std::size_t i = batch.first; i < batch.first + batch.count; ++i)
            EXPECT_EQ(static_cast<int>(batcher.instances()[i].effect[0]), static_cast<int>(batch.effect));
    }
}

TEST(InstanceBatcher, OpaqueBatchesGoFrontToBackByTheNearestPointOfTheirBoxes) {
    // Eye 5 above the ground. A wide ground under the eye (its nearest point 5 below), a bed 30
    // further down and wider still, pebbles 20 and 8 ahead, a rock 12 ahead.
    const auto ground = square("ground"), bed = square("bed"), pebble = square("pebble"), rock = square("rock");
    const auto lying = [](platform::Vector3 at, float size) {
        // glm::rotate multiplies on the right, so the square is laid flat first and then scaled
        // and moved to its place.
        return glm::rotate(placed(at, size), glm::radians(90.0f), {1, 0, 0});
    };
    std::vector<MeshDraw> draws{{bed, lying({0, -30, 0}, 1000)},
                                {pebble, placed({0, 0, 20})},
                                {rock, placed({0, 0, 12})},
                                {ground, lying({0, 0, 0}, 300)},
                                {pebble, placed({0, 0, 8})}};
    InstanceBatcher batcher;
    batcher.build(draws, {0, 5, 0});

    std::vector<std::string> order;
    for (const auto& batch : batcher.batches()) order.push_back(batch.mesh->get()->name);
    // From the eye the ground is 5 away, the nearer pebble roughly 9, the rock roughly 13 and the
    // bed 35. The pebbles come before the rock although one of them lies behind it: a batch is
    // placed by its nearest instance.
    EXPECT_EQ(order, (std::vector<std::string>{"ground", "pebble", "rock", "bed"}));
    const auto& pebbles = batcher.batches()[1];
    ASSERT_EQ(pebbles.count, 2u);
    // Instances within an opaque batch also go front to back, though the pebble at 20 was
    // submitted first.
    EXPECT_FLOAT_EQ(batcher.instances()[pebbles.first].model[14], 8.0f);
    EXPECT_FLOAT_EQ(batcher.instances()[pebbles.first + 1].model[14], 20.0f);
}

// The lowest point of what is opaque and in view: a box out of view (all of it on the far side
// of one side of the view) or a blended draw is not counted, one reaching in from out of view is.
TEST(InstanceBatcher, LowestOpaqueSeenCountsOnlyOpaqueBoxesInView) {
    const auto cube = square("cube");
    const platform::Matrix4 view = glm::lookAtLH(platform::Vector3(0, 5, 0), {0, 5, 1}, {0, 1, 0});
    const platform::Matrix4 viewProjection = glm::perspectiveLH_NO(glm::radians(60.0f), 1.6f, 0.3f, 100.0f) * view;
    // The mesh reaches half its size below its centre, so size 2 at height 0 has its lowest point
    // at -1. The box of size 2000 centred at -1000 has its top at 0, inside the view, and its
    // bottom at -2000: the whole box counts, not just the part in view. INFINITY means that
    // nothing counted.
    const struct {
        const char* what;
        platform::Vector3 at;
        float size, alpha, lowest;
    } cases[] = {
        {"ahead", {0, 0, 20}, 2, 1, -1},
        {"behind the eye", {0, 0, -20}, 2, 1, INFINITY},
        {"past the far plane", {0, 0, 150}, 2, 1, INFINITY},
        {"far below, out of view", {0, -1000, 20}, 2, 1, INFINITY},
        {"reaching into view from far below", {0, -1000, 50}, 2000, 1, -2000},
        {"blended", {0, 0, 20}, 2, 0.5f, INFINITY},
    };
    for (const auto& c : cases) {
        std::vector<MeshDraw> draws{{cube, placed(c.at, c.size), {1, 1, 1, c.alpha}}};
        InstanceBatcher batcher;
        // The eye given here is the one the view matrix was made with.
        batcher.build(draws, {0, 5, 0});
        EXPECT_FLOAT_EQ(batcher.lowestOpaqueSeen(viewProjection), c.lowest) << c.what;
    }
    InstanceBatcher empty;
    empty.build({}, {0, 5, 0});
    EXPECT_EQ(empty.lowestOpaqueSeen(viewProjection), INFINITY);
}

// Neither draw may leave a trace, not even a batch with a count of zero.
TEST(InstanceBatcher, SkipsDrawsWithoutMeshOrFullyTransparent) {
    std::vector<MeshDraw> draws{{nullptr, placed({0, 0, 1})}, {square("ghost"), placed({0, 0, 1}), {1, 1, 1, 0}}};
    InstanceBatcher batcher;
    batcher.build(draws, {0, 0, 0});
    EXPECT_TRUE(batcher.batches().empty());
    EXPECT_TRUE(batcher.instances().empty());
}

TEST(InstanceBatcher, InstanceCarriesTintEmissionAndTheInverseTransposeForNormals) {
    // Stretched 4x along x: a normal leaning 45 degrees between x and y must lean towards y.
    const platform::Matrix4 model = glm::scale(platform::Matrix4(1.0f), {4, 1, 1});
    std::vector<MeshDraw> draws{{square("s"), model, {0.2f, 0.4f, 0.6f, 1}, 0.75f}};
    InstanceBatcher batcher;
    batcher.build(draws, {0, 0, 0});
    ASSERT_EQ(batcher.instances().size(), 1u);
    const auto& instance = batcher.instances()[0];
    EXPECT_FLOAT_EQ(instance.tint[1], 0.4f);
    // The normal matrix is stored as three columns of four floats, and the spare fourth float of
    // the first column carries the emission.
    EXPECT_FLOAT_EQ(instance.normal[3], 0.75f);
    const glm::mat3 normal(glm::vec3(instance.normal[0], instance.normal[1], instance.normal[2]),
                           glm::vec3(instance.normal[4], instance.normal[5], instance.normal[6]),
                           glm::vec3(instance.normal[8], instance.normal[9], instance.normal[10]));
    // The inverse transpose of the stretch scales x by 1/4, so (1, 1, 0) becomes (0.25, 1, 0),
    // which normalizes to (1, 4, 0) / sqrt(17). The model matrix itself would give (4, 1, 0) /
    // sqrt(17), leaning the wrong way.
    const glm::vec3 n = glm::normalize(normal * glm::vec3(1, 1, 0));
    EXPECT_NEAR(n.x, 1 / std::sqrt(17.0f), 1e-5);
    EXPECT_NEAR(n.y, 4 / std::sqrt(17.0f), 1e-5);
}

}  // namespace
