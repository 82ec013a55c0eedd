/*
 * Bakes a set of characters into a GL_R8 texture with stb_truetype and hands out quads that draw
 * from it. bake() sorts the characters, enlarges a bitmap until they fit and uploads the rows in
 * use. codepoints_ and chars_ share one order, and index_ leads from a character to its place in
 * it, which quad() uses.
 */
#include "platform/gl/GlyphAtlas.h"

#include <algorithm>

namespace platform::gl {
namespace {

// Packs the glyphs into a width x height bitmap; false when they do not fit.
bool pack(const FontFace& face, int pixelSize, const std::vector<int>& codepoints, int width, int height,
          std::vector<unsigned char>& pixels, std::vector<stbtt_packedchar>& chars) {
    chars.assign(codepoints.size(), {});
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    // With a list given, stb takes its codes instead of a run starting at 0, and fills chars in
    // the same order.
    stbtt_pack_range range{static_cast<float>(pixelSize), 0, const_cast<int*>(codepoints.data()),
                           static_cast<int>(codepoints.size()), chars.data(), 0, 0};
    stbtt_pack_context context{};
    // Stride 0 means tightly packed rows; the 1 pixel of padding keeps linear filtering from
    // picking up a neighbouring glyph.
    if (!stbtt_PackBegin(&context, pixels.data(), width, height, 0, 1, nullptr)) return false;
    stbtt_PackSetOversampling(&context, 1, 1);
    const int packed = stbtt_PackFontRanges(&context, face.data(), 0, &range, 1);
    stbtt_PackEnd(&context);
    return packed != 0;
}

}  // namespace

std::unique_ptr<GlyphAtlas> GlyphAtlas::bake(const FontFace& face, int pixelSize, std::vector<char32_t> codepoints,
                                             std::string& error) {
    // Added even if already asked for, as duplicates go below; quad() depends on it being there.
    codepoints.push_back(U'?');
    std::sort(codepoints.begin(), codepoints.end());
    codepoints.erase(std::unique(codepoints.begin(), codepoints.end()), codepoints.end());
    const std::vector<int> asked(codepoints.begin(), codepoints.end());

    std::unique_ptr<GlyphAtlas> atlas(new GlyphAtlas());
    std::vector<unsigned char> pixels;
    int width = 256;
    int height = 256;
    // The shorter side doubles, the width on a tie: 256x256, 512x256, 512x512 and so on. Height
    // never exceeds width, so a failure at height 4096 means 4096x4096 was tried.
    while (!pack(face, pixelSize, asked, width, height, pixels, atlas->chars_)) {
        if (height >= 4096) {
            error = "the glyphs of size " + std::to_string(pixelSize) + " do not fit a 4096 texture";
            return nullptr;
        }
        (height < width ? height : width) *= 2;
    }
    // Only the rows the glyphs reach (and the padding row under them) are kept.
    int used = 1;
    for (const stbtt_packedchar& c : atlas->chars_) used = std::max(used, static_cast<int>(c.y1) + 1);
    atlas->width_ = width;
    // quad() divides by this height, so it must be that of the uploaded texture, not of the packed
    // bitmap.
    atlas->height_ = std::min(used, height);
    // Has to run before the move below empties codepoints.
    for (std::size_t i = 0; i < codepoints.size(); ++i) atlas->index_[codepoints[i]] = static_cast<int>(i);
    atlas->codepoints_ = std::move(codepoints);

    atlas->texture_ = GlTexture::create();
    glBindTexture(GL_TEXTURE_2D, atlas->texture_.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas->width_, atlas->height_, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return atlas;
}

GlyphQuad GlyphAtlas::quad(char32_t c, float x, float y) const {
    const auto found = index_.find(c);
    const int index = found != index_.end() ? found->second : index_.at(U'?');
    stbtt_aligned_quad q{};
    // stb advances the local x, which is dropped, as the caller moves its own pen. The final 1
    // snaps the quad to whole pixels.
    stbtt_GetPackedQuad(chars_.data(), width_, height_, index, &x, &y, &q, 1);
    return {q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1};
}

}  // namespace platform::gl
