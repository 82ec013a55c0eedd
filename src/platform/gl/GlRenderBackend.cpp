/*
 * Draws a frame as an optional 3D scene with the UI over it, and reads the result back for
 * screenshots. create() checks the context and makes the UI renderer at once, while the scene
 * renderer waits for the first frame with 3D in it. draw() then goes through drawScene() or a
 * plain clear, and the UI comes last. The size of the last frame is kept, as readPixels() depends
 * on it. All but the text measuring needs the GL context to be current.
 */
#include "platform/gl/GlRenderBackend.h"

#include <cstdio>
#include <cstring>

#include "platform/gl/PngFile.h"

namespace platform::gl {

Result<std::unique_ptr<GlRenderBackend>> GlRenderBackend::create(Log log, int multisamples) {
    return create(std::move(log), Fonts{}, multisamples);
}

Result<std::unique_ptr<GlRenderBackend>> GlRenderBackend::create(Log log, const Fonts& fonts, int multisamples) {
    // Later code calls the log without testing it, so an empty one is replaced here.
    if (!log) log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    const bool gles = !epoxy_is_desktop_gl();
    const int version = epoxy_gl_version();
    // epoxy gives the version as ten times the major number plus the minor: 32 is GL 3.2, refused
    // on desktop, and 30 is enough on ES.
    if (version < (gles ? 30 : 33)) {
        return fail(std::string("the GL context is ") + (gles ? "GL ES " : "GL ") + std::to_string(version / 10) + "." +
                    std::to_string(version % 10) + "; 3.3 core or ES 3.0 is needed");
    }
    std::unique_ptr<GlRenderBackend> backend(new GlRenderBackend(gles, log, fonts, multisamples));
    // Made after the backend because it works with the backend's own fonts_.
    auto ui = GlUiRenderer::create(gles, backend->fonts_, log);
    if (!ui) return fail(ui.error());
    backend->ui_ = std::move(ui).value();
    return backend;
}

// fonts_ is built with log_, since the parameter has been moved from by then; log_ must be
// declared before fonts_ in the class.
GlRenderBackend::GlRenderBackend(bool gles, Log log, const Fonts& fonts, int multisamples)
    : gles_(gles),
      log_(std::move(log)),
      fonts_(fonts.regular, fonts.bold, fonts.display, log_),
      target_(multisamples) {}

GlRenderBackend::~GlRenderBackend() = default;

void GlRenderBackend::draw(const RenderFrame& frame) {
    width_ = frame.width;
    height_ = frame.height;
    // Until a frame has 3D, the scene renderer and its buffers are not made: a clear does.
    if (hasScene(frame) || scene_) {
        // Once the scene renderer exists it also gets the frames without 3D.
        drawCalls_ = drawScene(frame);
    } else {
        clear(frame);
        drawCalls_ = 0;
    }
    drawCalls_ += ui_->draw(frame.ui, frame.width, frame.height);
}

// A failed creation is remembered in sceneFailed_, so it is tried and reported once, not every
// frame; callers must expect null.
GlSceneRenderer* GlRenderBackend::scene() {
    if (scene_ || sceneFailed_) return scene_.get();
    auto made = GlSceneRenderer::create(gles_, log_);
    if (!made) {
        sceneFailed_ = true;
        log_(LogLevel::error, tag::render,
             "the 3D scene cannot be drawn on this context (" + made.error() + "); the UI alone is");
        return nullptr;
    }
    scene_ = std::move(made).value();
    return scene_.get();
}

int GlRenderBackend::drawScene(const RenderFrame& frame) {
    GlSceneRenderer* renderer = scene();
    if (!renderer) {
        clear(frame);
        return 0;
    }
    // A frame without 3D skips the multisampled target, and resolve() runs only if bind()
    // succeeded.
    const bool multisampled = hasScene(frame) && target_.bind(frame.width, frame.height);
    const int calls = renderer->draw(frame);
    if (multisampled) target_.resolve();
    return calls;
}

// What the scene's own clear would leave, for a frame with nothing in 3D.
void GlRenderBackend::clear(const RenderFrame& frame) {
    // With fog on, the background takes the fog's colour.
    const Vector3 color = frame.fog.enabled ? frame.fog.color : frame.clearColor;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frame.width, frame.height);
    glClearColor(color.r, color.g, color.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

float GlRenderBackend::measureText(std::string_view text, float pixelSize, bool bold) const {
    const FontFace* face = fonts_.face(bold);
    // Measured at the rounded atlas size, not the one asked for: 13.4 is measured as 13.
    return face ? face->measure(text, static_cast<float>(FontLibrary::atlasSize(pixelSize))) : 0.0f;
}

ImageData GlRenderBackend::readPixels() const {
    ImageData image;
    image.name = "frame";
    // Before the first draw() the size is not positive, and the image stays without pixels;
    // saveScreenshot() relies on that.
    if (width_ <= 0 || height_ <= 0) return image;
    image.width = width_;
    image.height = height_;
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height_));
    // Rows are packed without padding, then the setting goes back to GL's default of 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    image.rgba.resize(bottomUp.size());
    // GL returns the bottom row first, images start at the top: with a height of 3, row 0 is
    // copied from row 2.
    for (int y = 0; y < height_; ++y)
        std::memcpy(image.rgba.data() + static_cast<std::size_t>(y) * row,
                    bottomUp.data() + static_cast<std::size_t>(height_ - 1 - y) * row, row);
    // The frame is opaque, whatever alpha the framebuffer kept.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

Result<void> GlRenderBackend::saveScreenshot(const std::string& path) const {
    const ImageData image = readPixels();
    if (image.rgba.empty()) return fail("no frame has been drawn");
    return PngFile::write(image, path);
}

}  // namespace platform::gl
