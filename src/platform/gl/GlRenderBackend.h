// The render backend on OpenGL 3.3 core or OpenGL ES 3.0 (whichever context is current when it
// is made): the 3D scene, then the UI layer; screenshots of the frame last drawn. It owns GL
// objects, so it must go before its context does.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/gl/FontLibrary.h"
#include "platform/gl/GlSceneRenderer.h"
#include "platform/gl/GlUiRenderer.h"
#include "platform/render/RenderBackend.h"

namespace platform::gl {

class GlRenderBackend final : public RenderBackend {
public:
    using Log = std::function<void(const std::string&)>;
    using RenderBackend::measureText;

    struct Fonts {
        std::string regular = std::string(PEARLSEA_FONT_DIR) + "/DejaVuSans.ttf";
        std::string bold = std::string(PEARLSEA_FONT_DIR) + "/DejaVuSans-Bold.ttf";
    };

    // Null with the reason when the shaders do not build on the current context.
    static std::unique_ptr<GlRenderBackend> create(Log log, std::string& error);
    static std::unique_ptr<GlRenderBackend> create(Log log, const Fonts& fonts, std::string& error);
    ~GlRenderBackend() override;

    void draw(const RenderFrame& frame) override;
    int drawCallsLastFrame() const override { return drawCalls_; }
    std::size_t trianglesLastFrame() const override { return scene_->trianglesLastFrame(); }
    float measureText(std::string_view text, float pixelSize, bool bold) const override;

    // The pixels of the frame last drawn (read before the buffers are swapped), rows from the top.
    ImageData readPixels() const;
    // readPixels() as a PNG file; false with the reason when it cannot be written.
    bool saveScreenshot(const std::string& path, std::string& error) const;

    bool gles() const { return gles_; }
    std::size_t cachedMeshCount() const { return scene_->cachedMeshCount(); }
    std::size_t cachedImageCount() const { return ui_->cachedImageCount(); }
    std::size_t cachedAtlasCount() const { return fonts_.atlasCount(); }

private:
    GlRenderBackend(bool gles, Log log, const Fonts& fonts);

    bool gles_;
    Log log_;
    FontLibrary fonts_;
    std::unique_ptr<GlSceneRenderer> scene_;
    std::unique_ptr<GlUiRenderer> ui_;
    int drawCalls_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace platform::gl
