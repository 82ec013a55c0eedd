// The GL backend drawing real frames into a hidden offscreen window, on GL 3.3 core and on
// GL ES 3.0, read back pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "OffscreenWindow.h"
#include "platform/gl/GlSceneRenderer.h"
#include "platform/gl/PngFile.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/TestMeshes.h"

namespace {

using namespace pearlsea_test;
using platform::ImageData;
using platform::MeshDraw;
using platform::RenderFrame;
using platform::uiImage;
using platform::uiRect;
using platform::uiText;
using platform::UiTextAlign;
using platform::Vector3;

constexpr int kWidth = 320;
constexpr int kHeight = 200;
const Vector3 kFog{0.1f, 0.3f, 0.5f};
const Vector3 kRed{1, 0, 0};
const Vector3 kGreen{0, 1, 0};
const Vector3 kLitFactor{0.7f, 0.7f, 0.7f};  // ambient 0.2 + light 0.5, for a face turned to the light

// Camera at the origin looking along +z; fog from 20 to 100; the light travels along +z, so
// faces turned to the camera get all of it.
RenderFrame baseFrame() {
    RenderFrame frame;
    frame.width = kWidth;
    frame.height = kHeight;
    frame.camera.eye = {0, 0, 0};
    frame.camera.target = {0, 0, 1};
    frame.fog = {true, kFog, 20.0f, 100.0f};
    frame.light = {{0, 0, 1}, {0.5f, 0.5f, 0.5f}, {0.2f, 0.2f, 0.2f}};
    return frame;
}

// Where a world point on the camera's axis plane lands on screen (fov 60, this aspect).
int screenX(float x, float z) {
    const float halfWidth = z * std::tan(glm::radians(30.0f)) * kWidth / kHeight;
    return static_cast<int>(kWidth / 2 + x / halfWidth * (kWidth / 2));
}
int screenY(float y, float z) {
    const float halfHeight = z * std::tan(glm::radians(30.0f));
    return static_cast<int>(kHeight / 2 - y / halfHeight * (kHeight / 2));
}

class GlRenderBackendTest : public OffscreenGlTest<kWidth, kHeight> {
protected:
    ImageData drawAndRead(const RenderFrame& frame) {
        gl().draw(frame);
        return gl().readPixels();
    }
    const std::vector<std::string>& log() const { return offscreen_->log; }
};

TEST_P(GlRenderBackendTest, RunsOnTheContextAskedFor) {
    EXPECT_EQ(gl().gles(), GetParam() == GlFlavour::Es) << offscreen_->window->glVersion();
}

TEST_P(GlRenderBackendTest, LitMeshInFrontFogFarAwayAndPlusXOnTheRight) {
    RenderFrame frame = baseFrame();
    const auto red = square("red", kRed);
    const auto green = square("green", kGreen);
    frame.meshes = {{red, placed({0, 0, 5}, 2)},        // middle of the screen, no fog yet
                    {red, placed({-100, 0, 200}, 60)},  // far past the fog's end
                    {red, placed({0, 20, 60}, 10)},     // in the fog, at distance 63.2
                    {green, placed({3, 0, 10})}};       // to the right of the middle
    const ImageData image = drawAndRead(frame);

    const Rgb middle = pixel(image, kWidth / 2, kHeight / 2);
    EXPECT_TRUE(near(middle, expected(kRed * kLitFactor))) << describe(middle);

    const Rgb far = pixel(image, screenX(-100, 200), kHeight / 2);
    EXPECT_TRUE(near(far, expected(kFog))) << describe(far);

    const float clear = (100.0f - std::sqrt(20.0f * 20.0f + 60.0f * 60.0f)) / 80.0f;
    const Rgb misty = pixel(image, kWidth / 2, screenY(20, 60));
    EXPECT_TRUE(near(misty, expected(glm::mix(kFog, kRed * kLitFactor, clear)), 4)) << describe(misty);

    const Rgb right = pixel(image, screenX(3, 10), kHeight / 2);
    EXPECT_TRUE(near(right, expected(kGreen * kLitFactor))) << describe(right);
    const Rgb mirrored = pixel(image, kWidth - screenX(3, 10), kHeight / 2);
    EXPECT_TRUE(near(mirrored, expected(kFog))) << describe(mirrored);
}

TEST_P(GlRenderBackendTest, FaceTurnedFromTheLightGetsOnlyAmbient) {
    RenderFrame frame = baseFrame();
    frame.light.direction = {0, 0, -1};  // towards the camera: the square's front is in shadow
    frame.meshes = {{square("red", kRed), placed({0, 0, 5}, 2)}};
    const Rgb middle = pixel(drawAndRead(frame), kWidth / 2, kHeight / 2);
    EXPECT_TRUE(near(middle, expected(kRed * 0.2f))) << describe(middle);
}

TEST_P(GlRenderBackendTest, BackFacesOfLitMeshesAreCulledUnlessTheMeshIsDoubleSided) {
    auto thin = std::make_shared<platform::MeshData>(*square("leaf", kRed));
    thin->doubleSided = true;
    const platform::MeshHandle leaf = thin, solid = square("solid", kRed);
    const platform::Matrix4 turned = glm::rotate(placed({0, 0, 5}, 2), glm::radians(180.0f), {0, 1, 0});
    const platform::Matrix4 mirrored = glm::scale(placed({0, 0, 5}, 2), {-1, 1, 1});
    const struct {
        const char* what;
        platform::MeshHandle mesh;
        platform::Matrix4 model;
        platform::DrawEffect effect;
        bool shows;
    } cases[] = {
        {"front", solid, placed({0, 0, 5}, 2), platform::DrawEffect::None, true},
        {"back", solid, turned, platform::DrawEffect::None, false},
        {"back of a swimmer", solid, turned, platform::DrawEffect::Swim, false},
        {"front through a mirror", solid, mirrored, platform::DrawEffect::None, true},
        {"back of a double-sided mesh", leaf, turned, platform::DrawEffect::None, true},
        {"back of a shadow", solid, turned, platform::DrawEffect::Shadow, true},
    };
    for (const auto& c : cases) {
        RenderFrame frame = baseFrame();
        frame.meshes = {{c.mesh, c.model}};
        frame.meshes[0].effect = c.effect;
        frame.meshes[0].emission = 1.0f;  // the colour alone, whichever way the face turns
        const Rgb middle = pixel(drawAndRead(frame), kWidth / 2, kHeight / 2);
        if (c.effect == platform::DrawEffect::Shadow) {
            EXPECT_FALSE(near(middle, expected(kFog))) << c.what << ": " << describe(middle);
        } else {
            EXPECT_TRUE(near(middle, expected(c.shows ? kRed : kFog))) << c.what << ": " << describe(middle);
        }
    }
}

TEST_P(GlRenderBackendTest, SkyIsAGradientFromBottomThroughHorizonToTop) {
    RenderFrame frame = baseFrame();
    auto sky = std::make_shared<platform::Skybox>();
    sky->top = {1, 0, 0};
    sky->horizon = {0, 1, 0};
    sky->bottom = {0, 0, 1};
    frame.skybox = sky;
    const ImageData image = drawAndRead(frame);
    // The top row looks up at tan(30 deg): the normalised ray's height is 0.5 there, and the
    // gradient, steep near the horizon, is 1 - 0.5^3 = 7/8 of the way to the top colour.
    EXPECT_TRUE(near(pixel(image, kWidth / 2, kHeight / 2), {0, 255, 0}, 3));
    EXPECT_TRUE(near(pixel(image, kWidth / 2, 0), {223, 32, 0}, 4)) << describe(pixel(image, kWidth / 2, 0));
    EXPECT_TRUE(near(pixel(image, kWidth / 2, kHeight - 1), {0, 32, 223}, 4));
    EXPECT_EQ(gl().drawCallsLastFrame(), 1);
}

// Over a ground that hides all below the horizon the sky is drawn above the horizon only: each
// picture is the same as without the flag wherever the sky is above the horizon, and the rest is
// either the same or left at the clear colour; whole rows under the horizon are left alone. A view
// that the horizon cannot split (rolled over) is drawn whole, as without the flag. The fog reaches
// the far plane here: a fog that ends short of it cuts the ground off before the horizon.
TEST_P(GlRenderBackendTest, SkyOverAGroundIsDrawnAboveTheHorizonOnly) {
    // The pixels on the edge of the drawn part are a blend of the sky and the clear colour.
    const auto between = [](Rgb c, Rgb a, Rgb b) {
        const auto inside = [](int v, int p, int q) { return v >= std::min(p, q) - 3 && v <= std::max(p, q) + 3; };
        return inside(c.r, a.r, b.r) && inside(c.g, a.g, b.g) && inside(c.b, a.b, b.b);
    };
    struct Case {
        const char* what;
        Vector3 target, up;
        int clearRows;  // rows from the bottom that the sky must leave at the clear colour
        bool wholeSky;  // the flag changes nothing
    };
    const float bank = glm::radians(20.0f);
    const Case cases[] = {
        {"looking level", {0, 0, 1}, {0, 1, 0}, kHeight / 2 - 10, false},
        {"looking down", {0, -0.3f, 1}, {0, 1, 0}, kHeight / 2 + 30, false},
        {"banked", {0, 0, 1}, {std::sin(bank), std::cos(bank), 0}, kHeight / 2 - 70, false},
        {"straight down", {0, -1, 0.01f}, {0, 1, 0}, kHeight, false},
        {"upside down", {0, 0, 1}, {0, -1, 0}, 0, true},
    };
    auto sky = std::make_shared<platform::Skybox>();
    sky->top = {1, 0, 0};
    sky->horizon = {0, 1, 0};
    sky->bottom = {0, 0, 1};
    auto ground = std::make_shared<platform::Skybox>(*sky);
    ground->groundHidesBelowHorizon = true;
    for (const Case& c : cases) {
        RenderFrame frame = baseFrame();
        frame.fog.end = frame.camera.farPlane;
        frame.camera.target = c.target;
        frame.camera.up = c.up;
        frame.skybox = sky;
        const ImageData whole = drawAndRead(frame);
        frame.skybox = ground;
        const ImageData above = drawAndRead(frame);
        const Rgb clearColor = expected(kFog);
        int changedAbove = 0, drawnBelow = 0, skyLeft = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Rgb before = pixel(whole, x, y), after = pixel(above, x, y);
                const bool aboveHorizon = before.r > before.b;  // red is up, blue is down
                if (aboveHorizon && !near(after, before)) ++changedAbove;
                if (!near(after, before) && !near(after, clearColor) && !between(after, before, clearColor))
                    ++drawnBelow;
                if (y >= kHeight - c.clearRows && !near(after, clearColor)) ++skyLeft;
                if (c.wholeSky && !near(after, before)) ++changedAbove;
            }
        EXPECT_EQ(changedAbove, 0) << c.what;
        EXPECT_EQ(drawnBelow, 0) << c.what << ": neither the sky nor left clear";
        EXPECT_EQ(skyLeft, 0) << c.what << ": sky drawn under the horizon";
    }
}

// Past the fog's end a ground is not drawn (the far plane comes in to there), so the sky shows
// under the horizon, down to where the ground begins: no row is left at the clear colour. A ground
// in full fog is the sky's colour, so the picture is the sky's gradient over it.
TEST_P(GlRenderBackendTest, AGroundCutOffByTheFogHasTheSkyUnderTheHorizon) {
    auto sky = std::make_shared<platform::Skybox>();
    sky->top = {1, 0, 0};
    sky->horizon = {0, 1, 0};
    sky->bottom = {0, 0, 1};
    sky->groundHidesBelowHorizon = true;
    RenderFrame frame = baseFrame();  // the fog ends at 100, the far plane is at 400
    frame.skybox = sky;
    // 20 under the eye, out to 300, in tiles small enough for the fog at their corners to follow
    // the distance. Its edge at the fog's end is some 35 rows under the horizon.
    auto tile = std::make_shared<platform::MeshData>(*square("ground", kRed));
    tile->doubleSided = true;
    for (float z = 5; z < 300; z += 10)
        for (float x = -145; x < 150; x += 10) {
            frame.meshes.push_back({tile, glm::rotate(placed({x, -20, z}, 10), glm::radians(90.0f), Vector3(1, 0, 0))});
            frame.meshes.back().emission = 1.0f;
        }
    const ImageData image = drawAndRead(frame);
    int clearLeft = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (near(pixel(image, x, y), expected(kFog), 6)) ++clearLeft;
    EXPECT_EQ(clearLeft, 0) << "pixels left at the clear colour between the ground and the horizon";
    // Under the horizon, above where the ground is cut off, the sky's gradient shows.
    const Rgb under = pixel(image, kWidth / 2, screenY(-20, 100) - 10);
    EXPECT_TRUE(under.b > 0 && under.g > under.b && under.r < 10) << describe(under);
    // The near ground is the mesh's own red coming out of the fog.
    const Rgb ground = pixel(image, kWidth / 2, kHeight - 1);
    EXPECT_GT(ground.r, 100) << describe(ground);
}

// With the far plane in at the fog's end, a ground that hides all below the horizon ends on the
// line where its lowest point's height meets that plane, and the sky is drawn from a little under
// that line up. The lowest point is that of the opaque draws in view: here one small marker, which
// stands in for the ground (none is drawn, so what the sky leaves shows the clear colour). A view
// the line says nothing of is drawn whole: rolled over, from under the ground, without anything
// opaque in view.
TEST_P(GlRenderBackendTest, SkyOverAGroundCutByTheFogStopsAtTheCut) {
    struct Case {
        const char* what;
        Vector3 eye, up, marker;
        bool cut;
    };
    const Case cases[] = {
        {"level, the marker 21 under the eye", {0, 0, 0}, {0, 1, 0}, {-30, -20, 50}, true},
        {"rolled over", {0, 0, 0}, {0, -1, 0}, {-30, -20, 50}, false},
        {"from under the marker", {0, -30, 0}, {0, 1, 0}, {-30, -20, 50}, false},
        {"the marker behind the eye", {0, 0, 0}, {0, 1, 0}, {-30, -20, -50}, false},
    };
    auto sky = std::make_shared<platform::Skybox>();
    sky->top = {1, 0, 0};
    sky->horizon = {0, 1, 0};
    sky->bottom = {0, 0, 1};
    auto ground = std::make_shared<platform::Skybox>(*sky);
    ground->groundHidesBelowHorizon = true;
    // The marker's lowest point (y -21) meets the far plane (100) 63 rows above the bottom; the
    // margin is 6 rows. The marker itself is left of x 100.
    const int firstClearRow = kHeight - 63 + 6 + 1;
    for (const Case& c : cases) {
        RenderFrame frame = baseFrame();  // the fog ends at 100, the far plane is at 400
        frame.camera.eye = c.eye;
        frame.camera.target = c.eye + Vector3(0, 0, 1);
        frame.camera.up = c.up;
        frame.meshes = {{square("marker", kRed), placed(c.marker, 2)}};
        frame.skybox = sky;
        const ImageData whole = drawAndRead(frame);
        frame.skybox = ground;
        const ImageData drawn = drawAndRead(frame);
        int changedAbove = 0, skyUnder = 0, changed = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 100; x < kWidth; ++x) {
                const Rgb before = pixel(whole, x, y), after = pixel(drawn, x, y);
                if (!near(after, before)) ++changed;
                if (y < firstClearRow - 12 && !near(after, before)) ++changedAbove;
                if (y >= firstClearRow && !near(after, expected(kFog))) ++skyUnder;
            }
        if (c.cut) {
            EXPECT_EQ(changedAbove, 0) << c.what << ": the sky missing over the cut";
            EXPECT_EQ(skyUnder, 0) << c.what << ": the sky drawn under the cut";
        } else {
            EXPECT_EQ(changed, 0) << c.what << ": the sky not drawn whole";
        }
    }
}

// The water's dancing light: a web brighter than the surface on what is near the floor in clear
// water; nothing on what is high above the floor or lost in the fog. Each case drawn with the
// caustics and without, alone in its frame.
TEST_P(GlRenderBackendTest, CausticsLightOnlyWhatIsNearTheFloorInClearWater) {
    struct Case {
        const char* what;
        Vector3 at;
        float size;
        int screenY, half;  // the middle rows of the square on screen, and how far to look round
        bool lit;
    };
    const Case cases[] = {
        {"near the floor, in clear water", {0, 0, 6}, 3, kHeight / 2, 30, true},
        {"high above the floor", {0, 15, 40}, 8, screenY(15, 40), 10, false},
        {"past the fog's end", {0, 0, 150}, 60, kHeight / 2, 20, false},
    };
    const auto white = square("white", {1, 1, 1});
    const auto draw = [&](const Case& c, Vector3 caustics) {
        RenderFrame frame = baseFrame();
        auto sky = std::make_shared<platform::Skybox>();
        sky->water.caustics = caustics;
        frame.skybox = sky;
        frame.meshes = {{white, placed(c.at, c.size)}};
        return drawAndRead(frame);
    };
    for (const Case& c : cases) {
        const ImageData with = draw(c, {1, 1, 1});
        const ImageData without = draw(c, {0, 0, 0});
        int lowest = 255, highest = -255;
        double sum = 0;
        int count = 0;
        for (int y = c.screenY - c.half; y <= c.screenY + c.half; y += 2)
            for (int x = kWidth / 2 - c.half; x <= kWidth / 2 + c.half; x += 2, ++count) {
                const Rgb a = pixel(with, x, y), b = pixel(without, x, y);
                const int lift = (a.r + a.g + a.b - b.r - b.g - b.b) / 3;
                lowest = std::min(lowest, lift);
                highest = std::max(highest, lift);
                sum += lift;
            }
        const double mean = sum / count;
        if (c.lit) {
            EXPECT_GT(mean, 4.0) << c.what;
            EXPECT_GT(highest - lowest, 8) << c.what << ": a web, not an even lift";
        } else {
            EXPECT_LE(std::max(highest, -lowest), 2) << c.what;
        }
    }
}

TEST_P(GlRenderBackendTest, ThousandDrawsOfOneMeshAreOneDrawCallEachInstanceInItsPlace) {
    RenderFrame frame = baseFrame();
    frame.fog.enabled = false;  // the outer ones would be a little misty
    frame.skybox = std::make_shared<platform::Skybox>();
    const auto pearl = square("pearl", kRed);
    const auto shell = square("shell", kGreen);
    for (int i = 0; i < 1000; ++i) frame.meshes.push_back({pearl, placed({-15.0f + 1.5f * (i % 10), 0, 20}, 1.2f)});
    for (int i = 0; i < 5; ++i) frame.meshes.push_back({shell, placed({2.0f + 3.0f * i, 0, 20}, 1.2f)});
    const ImageData image = drawAndRead(frame);

    EXPECT_EQ(gl().drawCallsLastFrame(), 3);  // pearls, shells, sky
    for (int i = 0; i < 10; ++i) {
        const Rgb c = pixel(image, screenX(-15.0f + 1.5f * i, 20), kHeight / 2);
        EXPECT_TRUE(near(c, expected(kRed * kLitFactor))) << "pearl " << i << " " << describe(c);
    }
    for (int i = 0; i < 5; ++i) {
        const Rgb c = pixel(image, screenX(2.0f + 3.0f * i, 20), kHeight / 2);
        EXPECT_TRUE(near(c, expected(kGreen * kLitFactor))) << "shell " << i << " " << describe(c);
    }
}

// A software GL gets a batch this big in parts, each from its own first instance.
TEST_P(GlRenderBackendTest, ABatchQueuedInPartsDrawsEachInstanceInItsPlace) {
    RenderFrame frame = baseFrame();
    frame.fog.enabled = false;
    auto grid = std::make_shared<platform::MeshData>();
    grid->name = "grid";
    constexpr int kCells = 90;  // 16200 triangles: four of them pass the part size twice over
    for (int y = 0; y <= kCells; ++y)
        for (int x = 0; x <= kCells; ++x)
            grid->positions.push_back({x / float(kCells) - 0.5f, y / float(kCells) - 0.5f, 0});
    grid->normals.assign(grid->positions.size(), {0, 0, -1});
    grid->colors.assign(grid->positions.size(), {1, 1, 1});
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x) {
            const auto at = [&](int dx, int dy) {
                return static_cast<std::uint32_t>((y + dy) * (kCells + 1) + x + dx);
            };
            grid->indices.insert(grid->indices.end(), {at(0, 0), at(1, 1), at(1, 0), at(0, 0), at(0, 1), at(1, 1)});
        }
    ASSERT_GE(4 * grid->indices.size() / 3, 2 * platform::gl::GlSceneRenderer::kPartTriangles);
    const Vector3 tints[] = {kRed, kGreen, {0, 0, 1}, {1, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        MeshDraw draw{grid, placed({-6.0f + 4.0f * i, 0, 20}, 3.0f)};
        draw.tint = {tints[i].r, tints[i].g, tints[i].b, 1};
        frame.meshes.push_back(draw);
    }
    const ImageData image = drawAndRead(frame);

    EXPECT_EQ(gl().trianglesLastFrame(), 4 * grid->indices.size() / 3);
    for (int i = 0; i < 4; ++i) {
        const Rgb c = pixel(image, screenX(-6.0f + 4.0f * i, 20), kHeight / 2);
        EXPECT_TRUE(near(c, expected(tints[i] * kLitFactor))) << "instance " << i << " " << describe(c);
    }
}

TEST_P(GlRenderBackendTest, BlendedMeshMixesWithWhatIsBehindAndEmissionIgnoresLight) {
    RenderFrame frame = baseFrame();
    frame.meshes = {{square("glass", {0, 0, 1}), placed({0, 0, 5}, 2), {1, 1, 1, 0.5f}, 1.0f},
                    {square("wall", kRed), placed({0, 0, 10}, 8), {1, 1, 1, 1}, 1.0f}};
    const Rgb middle = pixel(drawAndRead(frame), kWidth / 2, kHeight / 2);
    EXPECT_TRUE(near(middle, {128, 0, 128}, 3)) << describe(middle);
}

TEST_P(GlRenderBackendTest, MeshBuffersAreFreedWhenTheGameLetsGoOfTheMesh) {
    RenderFrame frame = baseFrame();
    frame.meshes = {{square("a"), placed({0, 0, 5})}, {square("b"), placed({1, 0, 5})}};
    gl().draw(frame);
    EXPECT_EQ(gl().cachedMeshCount(), 2u);
    frame.meshes.pop_back();
    gl().draw(frame);
    EXPECT_EQ(gl().cachedMeshCount(), 1u);
    frame.meshes.clear();
    gl().draw(frame);
    EXPECT_EQ(gl().cachedMeshCount(), 0u);
}

TEST_P(GlRenderBackendTest, MeshWithAnIndexOutOfRangeIsReportedOnceAndSkipped) {
    auto broken = std::make_shared<platform::MeshData>(*square("broken", kGreen));
    broken->indices.back() = 99;
    RenderFrame frame = baseFrame();
    frame.meshes = {{broken, placed({0, 0, 5}, 4)}, {square("fine", kRed), placed({0, 0, 6}, 2)}};
    drawAndRead(frame);
    const Rgb middle = pixel(drawAndRead(frame), kWidth / 2, kHeight / 2);

    EXPECT_TRUE(near(middle, expected(kRed * kLitFactor))) << describe(middle);
    EXPECT_EQ(std::count(log().begin(), log().end(),
                         "RENDER: mesh 'broken' has an index past its 4 vertices; it is not drawn"),
              1);
}

TEST_P(GlRenderBackendTest, RoundedRectangleLeavesItsCornersOut) {
    RenderFrame frame = baseFrame();
    frame.ui = {uiRect(100, 50, 100, 60, {1, 1, 1, 1}, 20)};
    const ImageData image = drawAndRead(frame);
    EXPECT_TRUE(near(pixel(image, 101, 51), expected(kFog)));
    EXPECT_TRUE(near(pixel(image, 150, 80), {255, 255, 255}));
    EXPECT_TRUE(near(pixel(image, 101, 80), {255, 255, 255}));
    EXPECT_TRUE(near(pixel(image, 150, 51), {255, 255, 255}));
}

TEST_P(GlRenderBackendTest, ImageIsStretchedOverItsRectangleTopRowFirst) {
    auto checker = std::make_shared<ImageData>();
    checker->name = "checker";
    checker->width = 2;
    checker->height = 2;
    checker->rgba = {255, 0, 0,   255, 0,   255, 0,   255,   // red, green
                     0,   0, 255, 255, 255, 255, 255, 255};  // blue, white
    RenderFrame frame = baseFrame();
    frame.ui = {uiImage(0, 0, 100, 100, checker), uiImage(200, 0, 50, 50, nullptr, {0, 1, 0, 1})};
    const ImageData image = drawAndRead(frame);
    EXPECT_TRUE(near(pixel(image, 25, 25), {255, 0, 0}, 8)) << describe(pixel(image, 25, 25));
    EXPECT_TRUE(near(pixel(image, 75, 25), {0, 255, 0}, 8));
    EXPECT_TRUE(near(pixel(image, 25, 75), {0, 0, 255}, 8));
    EXPECT_TRUE(near(pixel(image, 75, 75), {255, 255, 255}, 8));
    EXPECT_TRUE(near(pixel(image, 225, 25), {0, 255, 0}));  // no image: a tinted rectangle
    EXPECT_EQ(gl().cachedImageCount(), 1u);
}

// The columns where text drew bright pixels, in a band of rows.
std::pair<int, int> brightColumns(const ImageData& image, int top, int bottom) {
    int first = image.width, last = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width; ++x)
            if (pixel(image, x, y).r > 128) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

struct AlignCase {
    const char* name;
    UiTextAlign align;
    float expectedLeft;  // times the measured width, from x
};

TEST_P(GlRenderBackendTest, TextSitsWhereItsAlignmentAndMeasuredWidthSay) {
    const AlignCase cases[] = {{"left", UiTextAlign::Left, 0.0f},
                               {"center", UiTextAlign::Center, -0.5f},
                               {"right", UiTextAlign::Right, -1.0f}};
    const float width = gl().measureText("Pearls 12", 30);
    ASSERT_GT(width, 60.0f);
    for (const AlignCase& c : cases) {
        RenderFrame frame = baseFrame();
        frame.ui = {uiText("Pearls 12", 160, 60, 30, {1, 1, 1, 1}, c.align)};
        const ImageData image = drawAndRead(frame);
        const auto [first, last] = brightColumns(image, 60, 90);
        const float left = 160 + c.expectedLeft * width;
        EXPECT_NEAR(first, left, 4) << c.name;
        EXPECT_NEAR(last, left + width, 4) << c.name;
        // Nothing above the line's top or below its bottom.
        EXPECT_EQ(brightColumns(image, 0, 58).second, -1) << c.name;
        EXPECT_EQ(brightColumns(image, 92, kHeight).second, -1) << c.name;
    }
}

TEST_P(GlRenderBackendTest, MeasureTextTakesTheWidestLineAndBoldIsWider) {
    EXPECT_GT(gl().measureText("Pearls", 24), gl().measureText("Pe", 24));
    EXPECT_FLOAT_EQ(gl().measureText("ab\ncdefgh\nij", 24), gl().measureText("cdefgh", 24));
    EXPECT_GT(gl().measureText("Pearls", 24, true), gl().measureText("Pearls", 24, false));
    EXPECT_FLOAT_EQ(gl().measureText("", 24), 0.0f);
    // The headless estimate is near enough for the same layout.
    const platform::NullRenderBackend null;
    const std::string sentence = "Level 3 of chapter 2: collect 25 pearls";
    EXPECT_NEAR(null.measureText(sentence, 24), gl().measureText(sentence, 24), gl().measureText(sentence, 24) * 0.15f);
}

TEST_P(GlRenderBackendTest, UnknownCharactersAndBrokenUtf8DrawAsSomethingNotNothing) {
    RenderFrame frame = baseFrame();
    frame.ui = {uiText("\xe4\xb8\xad \xff", 20, 60, 30)};
    EXPECT_NE(brightColumns(drawAndRead(frame), 60, 90).second, -1);
}

TEST_P(GlRenderBackendTest, ManyTextSizesInOneFrameAllDrawAndOnlyRecentAtlasesAreKept) {
    RenderFrame frame = baseFrame();
    constexpr int kSizes = 20;
    for (int i = 0; i < kSizes; ++i) frame.ui.push_back(uiText("I", 5.0f + 15.0f * i, 10, 10.0f + i));
    const ImageData image = drawAndRead(frame);
    for (int i = 0; i < kSizes; ++i) {
        bool drawn = false;
        for (int x = 5 + 15 * i; x < 5 + 15 * i + 12; ++x)
            for (int y = 10; y < 40; ++y) drawn = drawn || pixel(image, x, y).r > 128;
        EXPECT_TRUE(drawn) << "size " << 10 + i;
    }
    frame.ui.clear();
    gl().draw(frame);
    EXPECT_LE(gl().cachedAtlasCount(), platform::gl::FontLibrary::kAtlasesKept);
}

TEST_P(GlRenderBackendTest, DrawCallsMatchTheHeadlessEstimate) {
    const auto a = square("a");
    const auto b = square("b");
    RenderFrame plain = baseFrame();
    RenderFrame level = baseFrame();
    level.skybox = std::make_shared<platform::Skybox>();
    for (int i = 0; i < 300; ++i) level.meshes.push_back({i % 2 ? a : b, placed({float(i % 7), 0, 20})});
    level.meshes.push_back({a, placed({0, 0, 30}), {1, 1, 1, 0.5f}});
    level.ui = {uiRect(0, 0, 100, 30, {0, 0, 0, 1}),
                uiText("12", 5, 5, 20),
                uiText("00:59", 60, 5, 20),
                uiRect(0, 40, 10, 10, {1, 1, 1, 1}),
                uiText("Menu", 5, 100, 40, {1, 1, 1, 1}, UiTextAlign::Left, true),
                uiText("x", 5, 150, 20)};
    const platform::RenderFrame* frames[] = {&plain, &level};
    for (const RenderFrame* frame : frames) {
        platform::NullRenderBackend null;
        null.draw(*frame);
        gl().draw(*frame);
        EXPECT_EQ(null.drawCallsLastFrame(), gl().drawCallsLastFrame());
    }
    EXPECT_EQ(gl().drawCallsLastFrame(), 3 + 1 + 3);  // a, b, blended a, sky; UI: 20 px, 40 px bold, 20 px
}

TEST_P(GlRenderBackendTest, ScreenshotIsAPngOfTheFrameLastDrawn) {
    RenderFrame frame = baseFrame();
    frame.meshes = {{square("red", kRed), placed({0, 0, 5}, 2)}};
    frame.ui = {uiText("Pearl Sea", 10, 10, 24)};
    const ImageData drawn = drawAndRead(frame);
    const std::string path =
        testing::TempDir() + "/pearlsea_shot_" + (GetParam() == GlFlavour::Es ? "es" : "core") + ".png";
    const auto saved = gl().saveScreenshot(path);
    ASSERT_TRUE(saved) << saved.error();

    const auto read = platform::gl::PngFile::read(path);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->width, kWidth);
    EXPECT_EQ(read->height, kHeight);
    EXPECT_EQ(read->rgba, drawn.rgba);
    std::remove(path.c_str());

    const auto refused = gl().saveScreenshot("/nonexistent-dir/shot.png");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("/nonexistent-dir/shot.png"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Contexts, GlRenderBackendTest, testing::Values(GlFlavour::Core, GlFlavour::Es), flavourName);

}  // namespace
