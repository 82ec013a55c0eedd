// The 3D scene is multisampled in buffers of its own, made at the first frame with 3D: a frame of
// UI alone makes none of what the scene needs, and the scene's edges come out smoothed, with the
// UI drawn on top of the resolved picture.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <set>

#include "OffscreenWindow.h"
#include "platform/render/TestMeshes.h"

namespace {

using namespace pearlsea_test;
using platform::RenderFrame;
using platform::Vector3;

constexpr int kWidth = 160;
constexpr int kHeight = 100;

using SceneSamplesTest = OffscreenGlTest<kWidth, kHeight>;

RenderFrame uiOnly() {
    RenderFrame frame;
    frame.width = kWidth;
    frame.height = kHeight;
    frame.fog.enabled = false;
    frame.clearColor = {0.2f, 0.4f, 0.6f};
    frame.ui = {platform::uiRect(10, 10, 40, 20, {1, 1, 1, 1})};
    return frame;
}

// A white square turned 30 degrees on black: its slanted edges cross pixels part way.
RenderFrame slantedSquare() {
    RenderFrame frame;
    frame.width = kWidth;
    frame.height = kHeight;
    frame.fog.enabled = false;  // black behind
    frame.camera.eye = {0, 0, 0};
    frame.camera.target = {0, 0, 1};
    platform::MeshDraw draw;
    draw.mesh = square("white");
    draw.model = glm::rotate(placed({0, 0, 4}, 2.0f), glm::radians(30.0f), Vector3(0, 0, 1));
    draw.emission = 1.0f;  // its own colour, unlit
    frame.meshes = {draw};
    return frame;
}

TEST_P(SceneSamplesTest, AFrameOfUiAloneMakesNoSceneBuffers) {
    gl().draw(uiOnly());
    EXPECT_EQ(gl().sceneSamples(), 0);
    const platform::ImageData image = gl().readPixels();
    EXPECT_TRUE(near(pixel(image, 80, 60), expected({0.2f, 0.4f, 0.6f}))) << describe(pixel(image, 80, 60));
    EXPECT_TRUE(near(pixel(image, 20, 15), expected({1, 1, 1}))) << describe(pixel(image, 20, 15));
}

TEST_P(SceneSamplesTest, SlantedEdgesOfTheSceneAreSmoothedAndTheUiGoesOnTop) {
    RenderFrame frame = slantedSquare();
    frame.ui = {platform::uiRect(0, 0, 20, 20, {1, 0, 0, 1})};
    gl().draw(frame);
    GLint offered = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &offered);
    const platform::ImageData image = gl().readPixels();
    EXPECT_TRUE(near(pixel(image, 10, 10), expected({1, 0, 0}))) << describe(pixel(image, 10, 10));
    if (offered < 4) {  // softpipe, say: quietly single-sampled
        EXPECT_EQ(gl().sceneSamples(), 0);
        return;
    }
    EXPECT_EQ(gl().sceneSamples(), 4);
    std::set<int> greys;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = pixel(image, x, y);
            if (c.r == c.g && c.g == c.b && c.r > 0 && c.r < 255) greys.insert(c.r / 32);
        }
    EXPECT_GE(greys.size(), 3u) << "edge pixels part covered should take shades between black and white";
}

// The window has no depth buffer: the scene's own buffers give it one, multisampled or not. Opaque
// draws go front to back, so without depth the farther square, drawn last, would cover the nearer.
TEST_P(SceneSamplesTest, TheNearerSquareHidesTheFartherWhateverTheSamplesAsked) {
    offscreen_->window.reset();
    for (const int asked : {0, 1, 4}) {
        platform::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.gles = GetParam() == GlFlavour::Es;
        options.hidden = true;
        options.vsync = false;
        options.multisamples = asked;
        auto opened = platform::DesktopWindow::open(options, [](const std::string&) {});
        ASSERT_TRUE(opened) << opened.error();
        RenderFrame frame = slantedSquare();
        platform::MeshDraw closer = frame.meshes.front();
        closer.mesh = square("red", {1, 0, 0});
        closer.model = placed({0, 0, 3}, 1.0f);
        platform::MeshDraw farther = closer;
        farther.mesh = square("green", {0, 1, 0});
        farther.model = placed({0, 0, 5}, 4.0f);
        frame.meshes = {farther, closer};
        (*opened)->renderer().draw(frame);
        const platform::ImageData image = (*opened)->renderer().readPixels();
        EXPECT_TRUE(near(pixel(image, kWidth / 2, kHeight / 2), expected({1, 0, 0})))
            << "asked for " << asked << " samples: " << describe(pixel(image, kWidth / 2, kHeight / 2));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, SceneSamplesTest, testing::Values(GlFlavour::Core, GlFlavour::Es), flavourName);

}  // namespace
