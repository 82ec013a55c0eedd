// The glyphs of one font at one pixel size, baked into a single-channel texture: the characters
// asked for, and '?' (drawn for any other).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gl/FontFace.h"
#include "platform/gl/GlObject.h"

namespace platform::gl {

struct GlyphQuad {
    float x0, y0, x1, y1;  // pixels
    float u0, v0, u1, v1;
};

class GlyphAtlas {
public:
    // codepoints: characters as FontFace::shown gives them. Null with the reason when the glyphs
    // do not fit the largest texture tried.
    static std::unique_ptr<GlyphAtlas> bake(const FontFace& face, int pixelSize, std::vector<char32_t> codepoints,
                                            std::string& error);

    GLuint texture() const { return texture_.id(); }
    int width() const { return width_; }
    int height() const { return height_; }
    bool has(char32_t c) const { return index_.contains(c); }
    const std::vector<char32_t>& codepoints() const { return codepoints_; }  // sorted, '?' among them
    // The quad of a character (one FontFace::shown gives) with the pen on the baseline at (x, y);
    // '?' for one not baked.
    GlyphQuad quad(char32_t c, float x, float y) const;

private:
    GlyphAtlas() = default;

    GlTexture texture_;
    int width_ = 0;
    int height_ = 0;
    std::vector<char32_t> codepoints_;
    std::vector<stbtt_packedchar> chars_;
    std::unordered_map<char32_t, int> index_;
};

}  // namespace platform::gl
