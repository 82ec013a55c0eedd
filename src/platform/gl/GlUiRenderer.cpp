/*
 * Flattens a list of UI items into one vertex array and a list of batches, then uploads the array
 * once and issues a draw call for each batch that holds vertices. The method for an item drops
 * what cannot show, calls useTexture to open or reuse a batch, and then appends six vertices per
 * quad while raising the last batch's count. That order is required, since a new batch takes its
 * start from the current vertex count. Glyph atlases come from a FontLibrary held by reference,
 * which must outlive the renderer.
 */
#include "platform/gl/GlUiRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/gl/GlShaderSources.h"

namespace platform::gl {

Result<std::unique_ptr<GlUiRenderer>> GlUiRenderer::create(bool gles, FontLibrary& fonts, Log log) {
    auto program = GlShaderProgram::build("UI", shaders::uiVertex, shaders::uiFragment, gles);
    if (!program) return fail(program.error());
    // The constructor is private, so std::make_unique could not reach it. It takes a program that
    // has already been built, which leaves the shader failure to be reported here.
    return std::unique_ptr<GlUiRenderer>(new GlUiRenderer(std::move(program).value(), fonts, std::move(log)));
}

GlUiRenderer::GlUiRenderer(GlShaderProgram program, FontLibrary& fonts, Log log)
    : program_(std::move(program)), fonts_(fonts), log_(std::move(log)) {
    screenUniform_ = program_.uniform("uScreen");
    // glUniform1i writes to the program in use, so use() has to come first. The sampler stays on
    // unit 0, the unit draw() activates before binding textures.
    program_.use();
    glUniform1i(program_.uniform("uTexture"), 0);

    vertexArray_ = GlVertexArray::create();
    vertexBuffer_ = GlBuffer::create();
    glBindVertexArray(vertexArray_.id());
    // glVertexAttribPointer records whichever buffer is bound at the time of the call, so the
    // buffer must be bound before the loop below.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.id());
    // The sizes add up to 2+2+4+2+4 = 14 floats, the whole of Vertex. The last entry reads
    // halfWidth, halfHeight, radius and kind as one vector, so those four must stay adjacent and
    // in this order. A change to Vertex has to be matched here and in the shader inputs.
    const struct {
        GLuint location;
        GLint size;
        std::size_t offset;
    } attributes[] = {{0, 2, offsetof(Vertex, x)},
                      {1, 2, offsetof(Vertex, u)},
                      {2, 4, offsetof(Vertex, r)},
                      {3, 2, offsetof(Vertex, localX)},
                      {4, 4, offsetof(Vertex, halfWidth)}};
    for (const auto& attribute : attributes) {
        glEnableVertexAttribArray(attribute.location);
        glVertexAttribPointer(attribute.location, attribute.size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(attribute.offset));
    }
    glBindVertexArray(0);

    // Bound for items that sample nothing, so the sampler always reads a complete texture.
    white_ = GlTexture::create();
    const unsigned char white[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, white_.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; with a single level the texture would count as
    // incomplete until this is set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

int GlUiRenderer::draw(const std::vector<UiItem>& items, int width, int height) {
    // Both calls come before any item is turned into vertices. Batches hold bare texture ids, so a
    // texture released after an item recorded it would leave its draw call with a deleted id.
    images_.collect();
    fonts_.trim();
    // clear() keeps the capacity, so later frames reuse the memory of earlier ones.
    vertices_.clear();
    batches_.clear();
    for (const UiItem& item : items) {
        switch (item.kind) {
            case UiItemKind::Rect:
                addRect(item);
                break;
            case UiItemKind::Image:
                addImage(item);
                break;
            case UiItemKind::Text:
                addText(item);
                break;
        }
    }
    // Batches may exist even so, for example after text whose glyphs are all blank, which is why
    // the vertices are tested.
    if (vertices_.empty()) return 0;

    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha gets its own source factor so that blending does not thin out the target's alpha. Half
    // transparent over opaque gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.5 *
    // 0.5 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    glUniform2f(screenUniform_, static_cast<float>(width), static_cast<float>(height));
    glBindVertexArray(vertexArray_.id());
    // The array buffer binding is not part of the vertex array state, so glBufferData needs this
    // bind of its own.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    int calls = 0;
    for (const Batch& batch : batches_) {
        if (batch.count == 0) continue;
        glBindTexture(GL_TEXTURE_2D, batch.texture ? batch.texture : white_.id());
        glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
        ++calls;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    return calls;
}

// Makes the last batch fit for the given texture, where 0 means that the item samples nothing. A
// batch opened with 0 adopts the first real texture that follows. For a rectangle, text on texture
// 7, a rectangle and an image on texture 9, the first three items share a batch and the image
// opens a second one. Must run before the item's vertices are appended.
void GlUiRenderer::useTexture(GLuint texture) {
    if (batches_.empty() || (texture && batches_.back().texture && batches_.back().texture != texture))
        batches_.push_back({0, static_cast<GLint>(vertices_.size()), 0});
    if (texture) batches_.back().texture = texture;
}

void GlUiRenderer::addQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                           const Color4& color, float radius, Kind kind) {
    // Local coordinates are measured from the centre of the quad: with x0 = 10 and x1 = 30 the
    // half width is 10 and localX runs from -10 to 10. The shader's rounding test needs them
    // together with the half sizes.
    const float halfWidth = (x1 - x0) * 0.5f;
    const float halfHeight = (y1 - y0) * 0.5f;
    // A radius above half the shorter side would make the corners overlap; a 20 by 10 quad asked
    // for 8 gets 5.
    radius = std::clamp(radius, 0.0f, std::min(halfWidth, halfHeight));
    const auto corner = [&](float x, float y, float u, float v) {
        return Vertex{x,
                      y,
                      u,
                      v,
                      color.r,
                      color.g,
                      color.b,
                      color.a,
                      x - x0 - halfWidth,
                      y - y0 - halfHeight,
                      halfWidth,
                      halfHeight,
                      radius,
                      static_cast<float>(kind)};
    };
    const Vertex a = corner(x0, y0, u0, v0), b = corner(x1, y0, u1, v0), c = corner(x1, y1, u1, v1),
                 d = corner(x0, y1, u0, v1);
    // Two triangles that share the diagonal from a to c, written out in full because the draw call
    // uses no index buffer.
    vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
    batches_.back().count += 6;
}

void GlUiRenderer::addRect(const UiItem& rect) {
    if (rect.width <= 0 || rect.height <= 0 || rect.color.a <= 0) return;
    // Asking for no texture lets a rectangle join the current batch whatever that batch has bound.
    useTexture(0);
    addQuad(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, 0, 0, 1, 1, rect.color, rect.cornerRadius,
            Plain);
}

void GlUiRenderer::addImage(const UiItem& image) {
    if (image.width <= 0 || image.height <= 0 || image.color.a <= 0) return;
    const GpuImage* gpu = image.image ? texture(image.image) : nullptr;
    // A missing or rejected image still draws, as a plain rectangle in the item's colour and with
    // its corner radius.
    useTexture(gpu ? gpu->texture.id() : 0);
    addQuad(image.x, image.y, image.x + image.width, image.y + image.height, 0, 0, 1, 1, image.color,
            image.cornerRadius, gpu ? Textured : Plain);
}

template <class Glyph>
void GlUiRenderer::layLines(const UiItem& text, const FontFace& face, float pixelSize, bool wholePixels,
                            const Glyph& glyph) {
    const std::string_view all = text.text;
    float top = text.y;
    std::size_t start = 0;
    // The <= lets a trailing newline yield a last empty line. For "a\n" the lines start at 0 and
    // 2, and start = 3 ends the loop. A failed find returns npos, which min turns into the end of
    // the text.
    while (start <= all.size()) {
        const std::size_t end = std::min(all.find('\n', start), all.size());
        const std::string_view line = all.substr(start, end - start);
        const float width = face.measureLine(line, pixelSize);
        // text.x is the left edge, centre or right edge of each line by alignment. With x = 100
        // and a measured width of 41, a centred line starts at 79.5, or at 80 once rounded, and a
        // right aligned one at 59.
        float pen = text.align == UiTextAlign::Left     ? text.x
                    : text.align == UiTextAlign::Center ? text.x - width * 0.5f
                                                        : text.x - width;
        float baseline = top + face.ascent(pixelSize);
        if (wholePixels) {
            pen = std::round(pen);
            baseline = std::round(baseline);
        }
        std::size_t pos = 0;
        char32_t c = pos < line.size() ? FontFace::shown(FontFace::nextCodepoint(line, pos)) : 0;
        while (c) {
            // Decoding runs one character ahead because the advance depends on the pair. The last
            // character is paired with 0, and that 0 then ends the loop.
            const char32_t next = pos < line.size() ? FontFace::shown(FontFace::nextCodepoint(line, pos)) : 0;
            glyph(c, pen, baseline);
            pen += face.advance(c, next, pixelSize);
            c = next;
        }
        top += face.lineAdvance(pixelSize);
        start = end + 1;
    }
}

void GlUiRenderer::addText(const UiItem& text) {
    if (text.text.empty() || text.color.a <= 0) return;
    if (text.display || text.outline > 0) return addDistanceText(text);
    // Layout below uses this size instead of the requested one, so that the advances match the
    // bitmaps, which are drawn unscaled.
    const int size = FontLibrary::atlasSize(text.pixelSize);
    const GlyphAtlas* atlas = fonts_.atlas(size, text.bold, text.text);
    const FontFace* face = fonts_.face(text.bold);
    if (!atlas || !face) return;
    useTexture(atlas->texture());
    // Coverage glyphs are sharp only with the pen on whole pixels.
    layLines(text, *face, static_cast<float>(size), true, [&](char32_t c, float pen, float baseline) {
        const GlyphQuad q = atlas->quad(c, pen, baseline);
        // Blank glyphs, such as a space, have an empty box: they move the pen but add no vertices.
        if (q.x1 > q.x0 && q.y1 > q.y0) addQuad(q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1, text.color, 0, Glyphs);
    });
}

void GlUiRenderer::addDistanceText(const UiItem& text) {
    const FontFace* face = text.display ? fonts_.displayFaceFor(text.text) : fonts_.face(text.bold);
    const GlyphAtlas* atlas = face ? fonts_.distanceAtlas(*face, text.text) : nullptr;
    if (!atlas) return;
    useTexture(atlas->texture());
    // The floor of 1 keeps the scale positive for a zero or negative size.
    const float pixelSize = std::max(1.0f, text.pixelSize);
    const float scale = pixelSize / static_cast<float>(atlas->pixelSize());
    // Screen pixels covered by the full 0 to 1 range of a texture sample. One atlas pixel of
    // distance changes the stored byte by kDistanceSteps, so 255 byte values span 255 /
    // kDistanceSteps atlas pixels, which scale converts to screen pixels.
    const float perStep = scale * 255.0f / GlyphAtlas::kDistanceSteps;
    // The rim cannot reach past what the atlas holds round a glyph.
    const float outline = std::clamp(text.outline, 0.0f, scale * (GlyphAtlas::kDistanceReach - 1.0f));
    const Color4 rim = text.outlineColor;
    layLines(text, *face, pixelSize, false, [&](char32_t c, float pen, float baseline) {
        const GlyphQuad q = atlas->quad(c, pen, baseline, scale);
        if (q.x1 <= q.x0 || q.y1 <= q.y0) return;
        // Distance quads have no rounded corners, so the fields for them carry other data: localX
        // holds the outline width, localY holds perStep, and halfWidth, halfHeight and radius hold
        // the rim's red, green and blue. That is why addQuad is not used here.
        const Vertex corners[4] = {{q.x0, q.y0, q.u0, q.v0, text.color.r, text.color.g, text.color.b, text.color.a,
                                    outline, perStep, rim.r, rim.g, rim.b, static_cast<float>(Distance)},
                                   {q.x1, q.y0, q.u1, q.v0, text.color.r, text.color.g, text.color.b, text.color.a,
                                    outline, perStep, rim.r, rim.g, rim.b, static_cast<float>(Distance)},
                                   {q.x1, q.y1, q.u1, q.v1, text.color.r, text.color.g, text.color.b, text.color.a,
                                    outline, perStep, rim.r, rim.g, rim.b, static_cast<float>(Distance)},
                                   {q.x0, q.y1, q.u0, q.v1, text.color.r, text.color.g, text.color.b, text.color.a,
                                    outline, perStep, rim.r, rim.g, rim.b, static_cast<float>(Distance)}};
        vertices_.insert(vertices_.end(), {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]});
        batches_.back().count += 6;
    });
}

const GpuImage* GlUiRenderer::texture(const ImageHandle& image) {
    return images_.get(image, [this](const ImageData& data) -> std::unique_ptr<GpuImage> {
        // Negative sizes are clamped before the cast, which would otherwise wrap them to huge
        // values, and the product is taken in size_t so that large images do not overflow int.
        const auto expected =
            static_cast<std::size_t>(std::max(data.width, 0)) * static_cast<std::size_t>(std::max(data.height, 0)) * 4;
        if (data.width <= 0 || data.height <= 0 || data.rgba.size() != expected) {
            log_(LogLevel::warning, tag::render,
                 "image '" + data.name + "' is not " + std::to_string(data.width) + "x" + std::to_string(data.height) +
                     " RGBA; drawn as a plain rectangle");
            return nullptr;
        }
        auto gpu = std::make_unique<GpuImage>();
        gpu->texture = GlTexture::create();
        glBindTexture(GL_TEXTURE_2D, gpu->texture.id());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, data.width, data.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     data.rgba.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Without clamping, linear filtering at a border would mix in texels from the opposite
        // edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return gpu;
    });
}

}  // namespace platform::gl
