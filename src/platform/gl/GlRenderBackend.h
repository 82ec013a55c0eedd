// The render backend on OpenGL 3.3 core or OpenGL ES 3.0 (whichever context is current when it
// is made): the 3D scene (multisampled where the context offers it), then the UI layer;
// screenshots of the frame last drawn. What only the 3D scene needs (its shaders, the water
// pattern, the multisampled buffers) is made when the first frame with 3D comes, so a first frame
// of UI alone waits for none of it. It owns GL objects, so it must go before its context does.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/LogSink.h"
#include "platform/gl/FontLibrary.h"
#include "platform/gl/GlSceneRenderer.h"
#include "platform/gl/GlUiRenderer.h"
#include "platform/gl/MultisampleTarget.h"
#include "platform/render/RenderBackend.h"

namespace platform::gl {

class GlRenderBackend final : public RenderBackend {
public:
    using Log = LogSink;
    using RenderBackend::measureText;

    struct Fonts {
        std::string regular = std::string(PEARLSEA_FONT_DIR) + "/DejaVuSans.ttf";
        std::string bold = std::string(PEARLSEA_FONT_DIR) + "/DejaVuSans-Bold.ttf";
        std::string display = std::string(PEARLSEA_DISPLAY_FONT_DIR) + "/Comfortaa-Bold.ttf";
    };

    // Fails when the context is too old or the UI's shaders do not build on it.
    // multisamples: asked for the 3D scene; fewer (or none) where the context offers fewer.
    static Result<std::unique_ptr<GlRenderBackend>> create(Log log, int multisamples = 4);
    static Result<std::unique_ptr<GlRenderBackend>> create(Log log, const Fonts& fonts, int multisamples = 4);
    ~GlRenderBackend() override;

    void draw(const RenderFrame& frame) override;
    int drawCallsLastFrame() const override { return drawCalls_; }
    std::size_t trianglesLastFrame() const override { return scene_ ? scene_->trianglesLastFrame() : 0; }
    float measureText(std::string_view text, float pixelSize, bool bold) const override;

    // The pixels of the frame last drawn (read before the buffers are swapped), rows from the top.
    ImageData readPixels() const;
    // readPixels() as a PNG file.
    Result<void> saveScreenshot(const std::string& path) const;

    bool gles() const { return gles_; }
    std::size_t cachedMeshCount() const { return scene_ ? scene_->cachedMeshCount() : 0; }
    // Samples a pixel of the 3D scene has had so far: 0 before the first 3D frame or without.
    int sceneSamples() const { return target_.samples(); }
    std::size_t cachedImageCount() const { return ui_->cachedImageCount(); }
    std::size_t cachedAtlasCount() const { return fonts_.atlasCount(); }

private:
    GlRenderBackend(bool gles, Log log, const Fonts& fonts, int multisamples);

    static bool hasScene(const RenderFrame& frame) { return !frame.meshes.empty() || frame.skybox; }
    GlSceneRenderer* scene();
    int drawScene(const RenderFrame& frame);
    void clear(const RenderFrame& frame);

    bool gles_;
    Log log_;
    FontLibrary fonts_;
    std::unique_ptr<GlSceneRenderer> scene_;  // made at the first frame with 3D
    bool sceneFailed_ = false;
    MultisampleTarget target_;
    std::unique_ptr<GlUiRenderer> ui_;
    int drawCalls_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace platform::gl
