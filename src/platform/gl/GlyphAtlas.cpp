/*
 * Builds a glyph texture in one of two ways and turns characters into placed quads. One path packs
 * coverage bitmaps with stb_truetype into a bitmap that grows until they fit; the other lays
 * distance bitmaps on shelves of fixed width, reusing those the caller has kept. Both first sort
 * the characters and add a question mark, then fill glyphs_ in that same order and finish in
 * upload, which maps each character to its position. quad relies on that shared order and on the
 * question mark being present.
 */
#include "platform/gl/GlyphAtlas.h"

#include <algorithm>
#include <cmath>

namespace platform::gl {
namespace {

// The failure messages below spell this number out, so they have to change with it.
constexpr int kLargestSide = 4096;

// Packs the glyphs into a width x height bitmap; false when they do not fit.
bool pack(const FontFace& face, int pixelSize, const std::vector<int>& codepoints, int width, int height,
          std::vector<unsigned char>& pixels, std::vector<stbtt_packedchar>& chars) {
    // Both outputs are reset on each call, so a failed attempt leaves nothing behind for the next,
    // larger one.
    chars.assign(codepoints.size(), {});
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    stbtt_pack_range range{static_cast<float>(pixelSize),
                           0,
                           const_cast<int*>(codepoints.data()),
                           static_cast<int>(codepoints.size()),
                           chars.data(),
                           0,
                           0};
    stbtt_pack_context context{};
    // The 0 means rows without gaps and the 1 is the padding between glyphs, which keeps linear
    // filtering from picking up a neighbour.
    if (!stbtt_PackBegin(&context, pixels.data(), width, height, 0, 1, nullptr)) return false;
    stbtt_PackSetOversampling(&context, 1, 1);
    const int packed = stbtt_PackFontRanges(&context, face.data(), 0, &range, 1);
    // Frees what PackBegin allocated, so it has to run whether or not the glyphs fitted.
    stbtt_PackEnd(&context);
    return packed != 0;
}

DistanceGlyph distanceGlyph(const FontFace& face, int pixelSize, char32_t c) {
    DistanceGlyph out;
    unsigned char* made = stbtt_GetCodepointSDF(
        &face.info(), face.scale(static_cast<float>(pixelSize)), static_cast<int>(c), GlyphAtlas::kDistanceReach,
        GlyphAtlas::kOnEdge, GlyphAtlas::kDistanceSteps, &out.width, &out.height, &out.left, &out.top);
    // stb_truetype returns null for a glyph without an outline, such as a space. The empty result
    // is kept like any other, so the character still has an entry.
    if (!made) return {};
    out.pixels.assign(made, made + static_cast<std::ptrdiff_t>(out.width) * out.height);
    stbtt_FreeSDF(made, nullptr);
    return out;
}

}  // namespace

// Sorts and removes duplicates so that each character gets one slot: "baab" becomes "?ab". quad
// falls back on the question mark for characters the atlas lacks.
std::vector<char32_t> GlyphAtlas::withStandIn(std::vector<char32_t> codepoints) {
    codepoints.push_back(U'?');
    std::sort(codepoints.begin(), codepoints.end());
    codepoints.erase(std::unique(codepoints.begin(), codepoints.end()), codepoints.end());
    return codepoints;
}

Result<std::unique_ptr<GlyphAtlas>> GlyphAtlas::bake(const FontFace& face, int pixelSize,
                                                     std::vector<char32_t> codepoints) {
    codepoints = withStandIn(std::move(codepoints));
    const std::vector<int> asked(codepoints.begin(), codepoints.end());
    std::vector<stbtt_packedchar> chars;
    std::vector<unsigned char> pixels;
    int width = 256;
    int height = 256;
    while (!pack(face, pixelSize, asked, width, height, pixels, chars)) {
        // Width doubles first when the sides are equal, giving 256x256, 512x256, 512x512 and so
        // on. Height therefore never exceeds width, and a height at the limit means that both
        // sides are.
        if (height >= kLargestSide)
            return fail("the glyphs of size " + std::to_string(pixelSize) + " do not fit a 4096 texture");
        (height < width ? height : width) *= 2;
    }
    std::unique_ptr<GlyphAtlas> atlas(new GlyphAtlas());
    atlas->pixelSize_ = pixelSize;
    // Only the rows the glyphs reach (and the padding row under them) are kept.
    int used = 1;
    for (const stbtt_packedchar& c : chars) used = std::max(used, static_cast<int>(c.y1) + 1);
    // The width is unchanged, so the kept rows are simply the start of the bitmap and need no
    // copying. Texture coordinates must then be divided by the cropped height: if the lowest glyph
    // ends at row 100, 101 rows stay and row 50 maps to 50 / 101.
    used = std::min(used, height);
    const float w = static_cast<float>(width), h = static_cast<float>(used);
    for (const stbtt_packedchar& c : chars)
        atlas->glyphs_.push_back({c.xoff, c.yoff, c.xoff2, c.yoff2, c.x0 / w, c.y0 / h, c.x1 / w, c.y1 / h});
    atlas->upload(pixels, width, used, std::move(codepoints));
    return atlas;
}

Result<std::unique_ptr<GlyphAtlas>> GlyphAtlas::bakeDistance(const FontFace& face, int pixelSize,
                                                             std::vector<char32_t> codepoints, DistanceGlyphs& made) {
    codepoints = withStandIn(std::move(codepoints));
    std::vector<const DistanceGlyph*> bitmaps;
    bitmaps.reserve(codepoints.size());
    for (const char32_t c : codepoints) {
        auto found = made.find(c);
        // The map is keyed by character alone, so the caller must keep a separate one for each
        // face and size. Bitmaps stored in it survive this call, and a later bake with more
        // characters makes just the new ones.
        if (found == made.end()) found = made.emplace(c, distanceGlyph(face, pixelSize, c)).first;
        // These pointers are held while later characters are inserted, so DistanceGlyphs must be a
        // container that does not move its elements on insertion.
        bitmaps.push_back(&found->second);
    }
    // Shelves, left to right and then down, one texel apart so that filtering does not bleed.
    const int width = 512;
    std::vector<std::pair<int, int>> at(bitmaps.size());
    int x = 0, y = 0, shelf = 0;
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        const DistanceGlyph& b = *bitmaps[i];
        // A wider glyph would run past the end of its row even on a fresh shelf. With the gap
        // counted, 511 texels still fit and 512 do not.
        if (b.width + 1 > width)
            return fail("a glyph of size " + std::to_string(pixelSize) + " is wider than its atlas");
        // Three glyphs 200 wide take 201 texels each: the first two start at 0 and 201, and the
        // third would end at 603, so it opens a new shelf below the tallest glyph so far.
        if (x + b.width + 1 > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        at[i] = {x, y};
        x += b.width + 1;
        shelf = std::max(shelf, b.height + 1);
    }
    // Positions are settled before any pixel is copied because the bitmap's height is known only
    // now.
    const int height = std::max(1, y + shelf);
    if (height > kLargestSide)
        return fail("the distance glyphs of size " + std::to_string(pixelSize) + " do not fit a 4096 texture");
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    std::unique_ptr<GlyphAtlas> atlas(new GlyphAtlas());
    atlas->pixelSize_ = pixelSize;
    atlas->distance_ = true;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        const DistanceGlyph& b = *bitmaps[i];
        const auto [left, top] = at[i];
        // An empty glyph has no rows, so its empty pixel vector is never indexed.
        for (int row = 0; row < b.height; ++row)
            std::copy_n(&b.pixels[static_cast<std::size_t>(row * b.width)], b.width,
                        &pixels[static_cast<std::size_t>((top + row) * width + left)]);
        const float x0 = static_cast<float>(left), y0 = static_cast<float>(top);
        atlas->glyphs_.push_back({static_cast<float>(b.left), static_cast<float>(b.top),
                                  static_cast<float>(b.left + b.width), static_cast<float>(b.top + b.height), x0 / w,
                                  y0 / h, (x0 + static_cast<float>(b.width)) / w,
                                  (y0 + static_cast<float>(b.height)) / h});
    }
    atlas->upload(pixels, width, height, std::move(codepoints));
    return atlas;
}

void GlyphAtlas::upload(const std::vector<unsigned char>& pixels, int width, int height,
                        std::vector<char32_t> codepoints) {
    width_ = width;
    height_ = height;
    // Position i here must be the position of the same character in glyphs_, which both bakes
    // ensure by filling it in sorted order. The loop has to precede the move below.
    for (std::size_t i = 0; i < codepoints.size(); ++i) index_[codepoints[i]] = static_cast<int>(i);
    codepoints_ = std::move(codepoints);

    texture_ = GlTexture::create();
    glBindTexture(GL_TEXTURE_2D, texture_.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width_, height_, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlyphQuad GlyphAtlas::quad(char32_t c, float x, float y, float scale) const {
    const auto found = index_.find(c);
    // The at() call finds its entry because both bakes add the question mark.
    const Glyph& g = glyphs_[static_cast<std::size_t>(found != index_.end() ? found->second : index_.at(U'?'))];
    if (!distance_) {
        // Coverage is sharp only on whole pixels.
        const float x0 = std::floor(x + g.left + 0.5f), y0 = std::floor(y + g.top + 0.5f);
        return {x0, y0, x0 + g.right - g.left, y0 + g.bottom - g.top, g.u0, g.v0, g.u1, g.v1};
    }
    // Distance glyphs may sit between pixels and be resized: with x = 100, left -4, right 20 and
    // scale 0.5 the quad runs from 98 to 110.
    return {x + g.left * scale, y + g.top * scale, x + g.right * scale, y + g.bottom * scale, g.u0, g.v0, g.u1, g.v1};
}

}  // namespace platform::gl
