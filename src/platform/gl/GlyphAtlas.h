// The glyphs of one font at one pixel size, baked into a single-channel texture: the characters
// asked for, and '?' (drawn for any other). Either coverage (crisp at exactly that size) or a
// signed distance to the outline (drawn at any size, with an outline and soft edges worked out
// per pixel, so that a big outlined title has no stair steps).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Result.h"
#include "platform/gl/FontFace.h"
#include "platform/gl/GlObject.h"

namespace platform::gl {

struct GlyphQuad {
    float x0, y0, x1, y1;  // pixels
    float u0, v0, u1, v1;
};

// One glyph's distance field as stb_truetype makes it (empty for a blank glyph such as space).
struct DistanceGlyph {
    std::vector<unsigned char> pixels;
    int width = 0, height = 0, left = 0, top = 0;
};
// Distance fields take long to make (over a millisecond a glyph): made once per face and kept,
// so that baking an atlas again for a new glyph makes only that one.
using DistanceGlyphs = std::unordered_map<char32_t, DistanceGlyph>;

class GlyphAtlas {
public:
    // Of a distance atlas: how far from the outline (in pixels of the baked size) the texture
    // reaches outside the glyph, and how many texel steps of 1/255 one of those pixels takes.
    static constexpr int kDistanceReach = 10;
    static constexpr float kDistanceSteps = 12.0f;
    static constexpr unsigned char kOnEdge = 128;

    // codepoints: characters as FontFace::shown gives them. Fails when the glyphs do not fit the
    // largest texture tried.
    static Result<std::unique_ptr<GlyphAtlas>> bake(const FontFace& face, int pixelSize,
                                                    std::vector<char32_t> codepoints);
    static Result<std::unique_ptr<GlyphAtlas>> bakeDistance(const FontFace& face, int pixelSize,
                                                            std::vector<char32_t> codepoints, DistanceGlyphs& made);

    GLuint texture() const { return texture_.id(); }
    int width() const { return width_; }
    int height() const { return height_; }
    int pixelSize() const { return pixelSize_; }
    bool distance() const { return distance_; }
    bool has(char32_t c) const { return index_.contains(c); }
    const std::vector<char32_t>& codepoints() const { return codepoints_; }  // sorted, '?' among them
    // The quad of a character (one FontFace::shown gives) with the pen on the baseline at (x, y),
    // drawn scale times the baked size; '?' for one not baked.
    GlyphQuad quad(char32_t c, float x, float y, float scale = 1.0f) const;

private:
    struct Glyph {
        float left, top, right, bottom;  // from the pen on the baseline, baked pixels
        float u0, v0, u1, v1;
    };

    GlyphAtlas() = default;
    static std::vector<char32_t> withStandIn(std::vector<char32_t> codepoints);
    void upload(const std::vector<unsigned char>& pixels, int width, int height, std::vector<char32_t> codepoints);

    GlTexture texture_;
    int width_ = 0;
    int height_ = 0;
    int pixelSize_ = 0;
    bool distance_ = false;
    std::vector<char32_t> codepoints_;
    std::vector<Glyph> glyphs_;
    std::unordered_map<char32_t, int> index_;
};

}  // namespace platform::gl
