// Meshes are uploaded with their normals and colours packed small: what is drawn keeps the
// colours as given, whether or not the mesh carries motion values.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include "OffscreenWindow.h"
#include "platform/render/TestMeshes.h"

namespace {

using namespace pearlsea_test;
using platform::Vector3;

TEST(GlMeshCache, PackedVerticesDrawTheirOwnColours) {
    const auto offscreen = openOffscreen(false, 64, 64);
    if (!offscreen->window) GTEST_SKIP() << "no offscreen GL here: " << offscreen->error;
    const Vector3 colours[] = {{0.2f, 0.6f, 0.85f}, {1.0f, 0.5f, 0.0f}, {0.05f, 0.05f, 0.05f}};
    for (const Vector3& colour : colours) {
        for (const bool withMotion : {false, true}) {
            auto mesh = std::make_shared<platform::MeshData>(*square("coloured", colour));
            if (withMotion) mesh->motion.assign(mesh->positions.size(), glm::vec4(0.0f));
            platform::RenderFrame frame;
            frame.width = frame.height = 64;
            frame.fog.enabled = false;
            frame.camera.eye = {0, 0, 0};
            frame.camera.target = {0, 0, 1};
            platform::MeshDraw draw;
            draw.mesh = mesh;
            draw.model = placed({0, 0, 3}, 4.0f);
            draw.emission = 1.0f;  // its own colour, unlit
            frame.meshes = {draw};
            auto& gl = offscreen->window->renderer();
            gl.draw(frame);
            const Rgb seen = pixel(gl.readPixels(), 32, 32);
            EXPECT_TRUE(near(seen, expected(colour))) << describe(seen) << (withMotion ? " with motion" : "");
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
