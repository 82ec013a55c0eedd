// Draws the UI layer: rectangles (rounded by a distance test in the shader), images and text
// (outlined and display text from distance glyphs, the rest from coverage glyphs),
// alpha blended, in the order given. Consecutive items share one draw call while they need no
// texture or the same one.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/LogSink.h"
#include "platform/gl/FontLibrary.h"
#include "platform/gl/GlShaderProgram.h"
#include "platform/gl/WeakGpuCache.h"
#include "platform/render/RenderFrame.h"

namespace platform::gl {

struct GpuImage {
    GlTexture texture;
};

class GlUiRenderer {
public:
    using Log = LogSink;

    static Result<std::unique_ptr<GlUiRenderer>> create(bool gles, FontLibrary& fonts, Log log);

    // Returns the draw calls made.
    int draw(const std::vector<UiItem>& items, int width, int height);
    std::size_t cachedImageCount() const { return images_.size(); }

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float localX, localY;
        float halfWidth, halfHeight, radius, kind;
    };
    struct Batch {
        GLuint texture = 0;  // 0: none bound yet
        GLint first = 0;
        GLsizei count = 0;
    };
    enum Kind { Plain = 0, Textured = 1, Glyphs = 2, Distance = 3 };

    GlUiRenderer(GlShaderProgram program, FontLibrary& fonts, Log log);

    void useTexture(GLuint texture);
    void addQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color4& color,
                 float radius, Kind kind);
    void addRect(const UiItem& rect);
    void addImage(const UiItem& image);
    void addText(const UiItem& text);
    void addDistanceText(const UiItem& text);
    // Calls glyph(character, pen, baseline) for every character of text, where it goes. A template
    // (used in the .cpp only), not a std::function: a capturing lambda there would allocate.
    template <class Glyph>
    static void layLines(const UiItem& text, const FontFace& face, float pixelSize, bool wholePixels,
                         const Glyph& glyph);
    const GpuImage* texture(const ImageHandle& image);

    GlShaderProgram program_;
    GLint screenUniform_ = -1;
    GlVertexArray vertexArray_;
    GlBuffer vertexBuffer_;
    GlTexture white_;
    FontLibrary& fonts_;
    Log log_;
    WeakGpuCache<ImageData, GpuImage> images_;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
};

}  // namespace platform::gl
