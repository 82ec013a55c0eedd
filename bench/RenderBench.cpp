// Frame time of the GL backend on a level-sized scene: a 10,000-triangle fogged sea floor, 500
// instanced pearls of 20 triangles each (20,000 triangles in all), a sky and a HUD, 1280x720,
// in a hidden window on SDL's offscreen driver. Skipped when there is no GL here.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "platform/gl/InstanceBatcher.h"
#include "platform/window/DesktopWindow.h"

namespace {

using platform::MeshData;
using platform::MeshHandle;
using platform::RenderFrame;
using platform::Vector3;

// A floor of cells x cells squares (two triangles each), rippled so the light shows.
MeshHandle seaFloor(int cells, float size) {
    // Fills a grid of (cells + 1) x (cells + 1) shared corners, then joins them by index: 70 cells
    // give 5,041 vertices and 29,400 indices.
    auto mesh = std::make_shared<MeshData>();
    mesh->name = "floor";
    const float step = size / static_cast<float>(cells);
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            // The floor is centred on x but starts at z = 0, so a size of 300 spans x from -150 to
            // 150 and z from 0 to 300.
            const float px = -size / 2 + x * step;
            const float pz = z * step;
            mesh->positions.push_back({px, std::sin(px * 0.3f) * std::cos(pz * 0.2f), pz});
            mesh->normals.push_back(
                glm::normalize(Vector3(-0.3f * std::cos(px * 0.3f), 1, 0.2f * std::sin(pz * 0.2f))));
            mesh->colors.push_back({0.76f, 0.7f, 0.5f});
        }
    // Must match the push order above, where x runs fastest: with 70 cells, at(3, 2) is 2 * 71 + 3
    // = 145.
    const auto at = [cells](int x, int z) { return static_cast<std::uint32_t>(z * (cells + 1) + x); };
    // Both triangles of a cell share the diagonal from (x, z) to (x + 1, z + 1) and wind
    // counter-clockwise seen from above, so they face up as the normals do.
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x)
            mesh->indices.insert(mesh->indices.end(),
                                 {at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x, z), at(x + 1, z + 1), at(x + 1, z)});
    return mesh;
}

// An icosahedron: 20 triangles.
MeshHandle pearl() {
    auto mesh = std::make_shared<MeshData>();
    mesh->name = "pearl";
    // The golden ratio, about 1.618: with it the twelve corners below lie equally far from the
    // centre and all edges have the same length.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    const Vector3 corners[] = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                               {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (const Vector3& c : corners) {
        // Scaled to a radius of 0.5. The normal is the direction from the centre, so the triangles
        // can share the twelve vertices and are shaded smoothly.
        mesh->positions.push_back(glm::normalize(c) * 0.5f);
        mesh->normals.push_back(glm::normalize(c));
        mesh->colors.push_back({0.95f, 0.95f, 1.0f});
    }
    // Triples of positions in corners, so reordering that array breaks the faces. Triples run on
    // across the row ends: the first row ends in 5, 11 and the next begins with 4.
    mesh->indices = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                     4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                     6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
    return mesh;
}

// Builds plain data without a window or a GL context, which lets the batching benchmark use it
// too. The same size gives the same scene each time.
RenderFrame levelFrame(int width, int height) {
    RenderFrame frame;
    frame.width = width;
    frame.height = height;
    frame.camera.eye = {0, 12, -20};
    frame.camera.target = {0, 0, 30};
    frame.fog = {true, {0.1f, 0.35f, 0.5f}, 20.0f, 140.0f};
    auto sky = std::make_shared<platform::Skybox>();
    frame.skybox = sky;
    frame.meshes.push_back({seaFloor(70, 300.0f), glm::translate(platform::Matrix4(1), {0, 0, -20})});
    // The floor: 70 x 70 cells, 9,800 triangles; the pearls: 10,000.
    const MeshHandle bead = pearl();
    // All 500 entries hold the one bead handle; calling pearl() in the loop would give each its
    // own mesh and leave nothing to instance.
    for (int i = 0; i < 500; ++i) {
        // 25 columns by 20 rows, x from -72 to 72 and z from 0 to 133; i / 25 is an integer
        // division on purpose. Pearl 26 is in column 1, row 1, at (-66, 1.5, 7).
        const Vector3 at(static_cast<float>(i % 25) * 6.0f - 72.0f, 1.5f, static_cast<float>(i / 25) * 7.0f);
        frame.meshes.push_back({bead, glm::translate(platform::Matrix4(1), at), {1, 1, 1, 1}, 0.3f});
    }
    frame.ui = {
        platform::uiRect(20, 20, 260, 70, {0, 0, 0, 0.45f}, 16),
        platform::uiText("12 / 25", 40, 36, 36, {1, 1, 1, 1}, platform::UiTextAlign::Left, true),
        platform::uiText("01:24", static_cast<float>(width) - 30, 36, 36, {1, 1, 1, 1}, platform::UiTextAlign::Right),
        platform::uiRect(static_cast<float>(width) - 90, static_cast<float>(height) - 90, 70, 70, {1, 1, 1, 0.6f}, 35)};
    // Five squares 30 wide at x = 300, 340 and so on to 460, leaving gaps of 10.
    for (int i = 0; i < 5; ++i)
        frame.ui.push_back(platform::uiRect(300.0f + i * 40.0f, 35, 30, 30, {0.9f, 0.2f, 0.3f, 1}, 8));
    return frame;
}

void renderFrame(benchmark::State& state, bool gles) {
    // Set before the window opens, since SDL picks its driver when video starts. The 0 keeps a
    // value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::WindowOptions options;
    options.gles = gles;
    options.hidden = true;
    // With vsync on, the swap would wait for the display and cap the measured rate.
    options.vsync = false;
    auto opened = platform::DesktopWindow::open(options, [](const std::string&) {});
    if (!opened) {
        state.SkipWithError(("no GL here: " + opened.error()).c_str());
        return;
    }
    // One star unwraps the result, the other the pointer inside it; opened keeps ownership and
    // must outlive this reference.
    platform::DesktopWindow& window = **opened;
    const RenderFrame frame = levelFrame(options.width, options.height);
    for (auto _ : state) {
        window.renderer().draw(frame);
        window.swap();
        // GL may only queue the commands; waiting for them to complete puts the drawing itself
        // into the iteration's time.
        glFinish();
    }
    state.counters["draw_calls"] = window.renderer().drawCallsLastFrame();
    // A rate counter is divided by the elapsed time, which UseRealTime below makes wall-clock
    // time.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RenderLevelFrameGl33(benchmark::State& state) { renderFrame(state, false); }
void BM_RenderLevelFrameGles30(benchmark::State& state) { renderFrame(state, true); }
BENCHMARK(BM_RenderLevelFrameGl33)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderLevelFrameGles30)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPU side alone: grouping a level's draws into instanced batches.
void BM_BatchLevelDraws(benchmark::State& state) {
    const RenderFrame frame = levelFrame(1280, 720);
    platform::gl::InstanceBatcher batcher;
    for (auto _ : state) {
        // The eye is passed as well as the draws, and the frame never changes, so each iteration
        // groups the same 501 meshes.
        batcher.build(frame.meshes, frame.camera.eye);
        benchmark::DoNotOptimize(batcher.instances().data());
    }
}
BENCHMARK(BM_BatchLevelDraws)->Unit(benchmark::kMicrosecond);

}  // namespace
