// Every primitive stays closed and wound outward under any placement, mirrored ones included,
// and a prism accepts its outline in either direction.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/MeshBuilder.h"
#include "content/MeshChecks.h"

namespace content {
namespace {

using platform::Matrix4;

struct Placement {
    std::string name;
    Matrix4 transform;
};

// The function adds its shape to a builder whose transform is already set, so one entry serves
// every placement.
struct Primitive {
    std::string name;
    std::function<void(MeshBuilder&)> add;
};

// One mirrored axis turns the winding inside out, while two cancel: -1 x -1 x 1 is positive. A
// builder that flipped triangles on any negative scale would fail the last placement. In the
// turned one the rotation applies first and the uneven stretch after it, which skews the shape.
const Placement placements[] = {
    {"identity", Matrix4(1.0f)},
    {"mirrored in x", glm::scale(Matrix4(1.0f), {-1.0f, 1.0f, 1.0f})},
    {"turned and stretched",
     glm::rotate(glm::scale(Matrix4(1.0f), {2.0f, 0.5f, 1.0f}), 0.7f, glm::normalize(Vector3(1, 2, 3)))},
    {"mirrored twice and moved", glm::translate(glm::scale(Matrix4(1.0f), {-1.0f, -1.0f, 1.0f}), {3.0f, 1.0f, -2.0f})},
};

const Primitive primitives[] = {
    {"ellipsoid",
     [](MeshBuilder& b) {
         b.addEllipsoid({0.2f, 0.0f, 0.1f}, {1.0f, 0.5f, 0.7f}, 6, 9, solid({1, 1, 1}));
     }},
    {"prism from a clockwise outline",
     [](MeshBuilder& b) {
         // The outline runs clockwise with y up and is dented at (0, -0.5), so it also tries a
         // shape that is not convex.
         b.addPrism({{0, 1}, {1, -1}, {0, -0.5f}, {-1, -1}}, {0.0f, -0.2f}, 0.3f, solid({1, 1, 1}));
     }},
    {"box",
     [](MeshBuilder& b) {
         b.addBox({1, 2, 3}, {0.5f, 0.2f, 0.1f}, solid({1, 1, 1}));
     }},
    {"capped bent tube",
     [](MeshBuilder& b) {
         b.addTube([](float u) { return Vector3(u * u, u * 2.0f, 0.3f * u); },
                   [](float u) { return Vector2(0.3f - 0.1f * u, 0.15f); }, 6, 7, true, true, solid({1, 1, 1}));
     }},
    {"tube closing to a tip",
     [](MeshBuilder& b) {
         // The radius shrinks from 0.2 at u = 0 to 0 at u = 1, so the far end meets in a point and
         // must count as closed without a cap.
         b.addTube([](float u) { return Vector3(0.0f, u, 0.0f); }, [](float u) { return Vector2(0.2f * (1.0f - u)); },
                   4, 6, true, false, solid({1, 1, 1}));
     }},
};

TEST(MeshBuilder, PrimitivesStayClosedAndOutwardUnderEveryPlacement) {
    for (const Placement& placement : placements) {
        for (const Primitive& primitive : primitives) {
            SCOPED_TRACE(primitive.name + ", " + placement.name);
            MeshBuilder builder("test");
            // Set before the shape is added, so that the primitive is built under this placement.
            builder.setTransform(placement.transform);
            primitive.add(builder);
            const platform::MeshHandle mesh = builder.build();
            // Comparing with an empty list, rather than asking whether it is empty, makes a
            // failure print the problems found.
            EXPECT_EQ(testing::meshProblems(*mesh), std::vector<std::string>{});
            EXPECT_EQ(testing::closedMeshProblems(*mesh), std::vector<std::string>{});
        }
    }
}

TEST(MeshBuilder, FlatShadingKeepsTheShapeAndGivesEachFaceItsOwnNormal) {
    MeshBuilder builder("test");
    builder.addEllipsoid(Vector3(0.0f), Vector3(1.0f), 5, 7, solid({0.5f, 0.5f, 0.5f}));
    // Taken before flat shading, so that the built mesh can be held to the count of the smooth
    // one.
    const std::size_t triangles = builder.triangleCount();
    builder.flatShade();
    const platform::MeshHandle mesh = builder.build();
    EXPECT_EQ(mesh->indices.size() / 3, triangles);
    EXPECT_EQ(testing::closedMeshProblems(*mesh), std::vector<std::string>{});
    // Indices come in threes, one triangle each. Its corners must carry exactly equal normals, so
    // faces pointing different ways cannot share a vertex.
    for (std::size_t t = 0; t < mesh->indices.size(); t += 3) {
        EXPECT_EQ(mesh->normals[mesh->indices[t]], mesh->normals[mesh->indices[t + 1]]);
        EXPECT_EQ(mesh->normals[mesh->indices[t]], mesh->normals[mesh->indices[t + 2]]);
    }
}

}  // namespace
}  // namespace content
