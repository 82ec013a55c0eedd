// A hidden window on SDL's offscreen (EGL) video driver, so GL tests need no X server.
#pragma once

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/DesktopWindow.h"

namespace pearlsea_test {

struct OffscreenWindow {
    std::unique_ptr<platform::DesktopWindow> window;
    std::string error;
    std::vector<std::string> log;
};

// The caller skips when window is null (no EGL device here).
inline std::unique_ptr<OffscreenWindow> openOffscreen(bool gles, int width = 320, int height = 200) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto result = std::make_unique<OffscreenWindow>();
    platform::WindowOptions options;
    options.width = width;
    options.height = height;
    options.gles = gles;
    options.hidden = true;
    options.vsync = false;
    OffscreenWindow* self = result.get();
    auto opened =
        platform::DesktopWindow::open(options, [self](const std::string& line) { self->log.push_back(line); });
    if (opened)
        result->window = std::move(opened).value();
    else
        result->error = opened.error();
    return result;
}

enum class GlFlavour { Core, Es };

inline std::string flavourName(const testing::TestParamInfo<GlFlavour>& info) {
    return info.param == GlFlavour::Core ? "GL33Core" : "GLES30";
}

// A test drawn on a hidden window of each GL flavour, skipped where there is no offscreen GL.
template <int Width, int Height>
class OffscreenGlTest : public testing::TestWithParam<GlFlavour> {
protected:
    void SetUp() override {
        offscreen_ = openOffscreen(GetParam() == GlFlavour::Es, Width, Height);
        if (!offscreen_->window) GTEST_SKIP() << "no offscreen GL here: " << offscreen_->error;
    }
    // Whatever a test drew, no GL call was refused (a call ES does not have, a bad enum, ...).
    void TearDown() override {
        if (offscreen_->window) {
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }
    platform::gl::GlRenderBackend& gl() { return offscreen_->window->renderer(); }

    std::unique_ptr<OffscreenWindow> offscreen_;
};

}  // namespace pearlsea_test
