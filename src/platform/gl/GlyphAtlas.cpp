#include "platform/gl/GlyphAtlas.h"

namespace platform::gl {
namespace {

struct Range {
    int first;
    int count;
};
constexpr Range kAscii{32, 95};
constexpr Range kLatin1{160, 96};

// Packs every glyph into a width x height bitmap; false when they do not fit.
bool pack(const FontFace& face, int pixelSize, int width, int height, std::vector<unsigned char>& pixels,
          std::vector<stbtt_packedchar>& chars) {
    std::vector<int> extras = FontFace::extraCodepoints();
    chars.assign(static_cast<std::size_t>(kAscii.count + kLatin1.count) + extras.size(), {});
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    stbtt_pack_range ranges[3]{};
    const float size = static_cast<float>(pixelSize);
    ranges[0] = {size, kAscii.first, nullptr, kAscii.count, chars.data(), 0, 0};
    ranges[1] = {size, kLatin1.first, nullptr, kLatin1.count, chars.data() + kAscii.count, 0, 0};
    ranges[2] = {size, 0, extras.data(), static_cast<int>(extras.size()),
                 chars.data() + kAscii.count + kLatin1.count, 0, 0};
    stbtt_pack_context context{};
    if (!stbtt_PackBegin(&context, pixels.data(), width, height, 0, 1, nullptr)) return false;
    stbtt_PackSetOversampling(&context, 1, 1);
    const int packed = stbtt_PackFontRanges(&context, face.data(), 0, ranges, 3);
    stbtt_PackEnd(&context);
    return packed != 0;
}

}  // namespace

std::unique_ptr<GlyphAtlas> GlyphAtlas::bake(const FontFace& face, int pixelSize, std::string& error) {
    std::unique_ptr<GlyphAtlas> atlas(new GlyphAtlas());
    std::vector<unsigned char> pixels;
    int width = 256;
    int height = 256;
    while (!pack(face, pixelSize, width, height, pixels, atlas->chars_)) {
        if (height >= 4096) {
            error = "the glyphs of size " + std::to_string(pixelSize) + " do not fit a 4096 texture";
            return nullptr;
        }
        (height < width ? height : width) *= 2;
    }
    atlas->width_ = width;
    atlas->height_ = height;

    int i = 0;
    for (int c = kAscii.first; c < kAscii.first + kAscii.count; ++c) atlas->index_[static_cast<char32_t>(c)] = i++;
    for (int c = kLatin1.first; c < kLatin1.first + kLatin1.count; ++c) atlas->index_[static_cast<char32_t>(c)] = i++;
    for (const int c : FontFace::extraCodepoints()) atlas->index_[static_cast<char32_t>(c)] = i++;

    atlas->texture_ = GlTexture::create();
    glBindTexture(GL_TEXTURE_2D, atlas->texture_.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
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
    stbtt_GetPackedQuad(chars_.data(), width_, height_, index, &x, &y, &q, 1);
    return {q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1};
}

}  // namespace platform::gl
