// A TrueType font file read with stb_truetype: vertical metrics, advances with kerning, the width
// of a text. Also decides which characters the glyph atlases may hold; others are shown as '?'.
// The file is mapped, not copied: only the parts the glyphs shown read come into memory.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <stb/stb_truetype.h>

#include "platform/core/Result.h"

namespace platform::gl {

class FontFace {
public:
    static Result<std::unique_ptr<FontFace>> load(const std::string& path);
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    float scale(float pixelSize) const { return stbtt_ScaleForPixelHeight(&info_, pixelSize); }
    // From the top of a line to its baseline.
    float ascent(float pixelSize) const;
    // From one line's top to the next one's.
    float lineAdvance(float pixelSize) const;
    // Pen advance after c when next follows it, kerning included.
    float advance(char32_t c, char32_t next, float pixelSize) const;
    // Width of the widest line.
    float measure(std::string_view text, float pixelSize) const;
    float measureLine(std::string_view line, float pixelSize) const;
    // Whether the font draws every character of text (a '?' stands in for one it lacks).
    bool drawsAll(std::string_view text) const;

    ~FontFace();

    const unsigned char* data() const { return data_; }
    const stbtt_fontinfo& info() const { return info_; }

    // The characters an atlas may hold: printable ASCII and Latin-1, plus a few symbols a game uses.
    static const std::vector<int>& extraCodepoints();
    static char32_t shown(char32_t c);
    // The next code point of UTF-8 text from pos (moved past it); U+FFFD for a broken sequence.
    static char32_t nextCodepoint(std::string_view text, std::size_t& pos);

private:
    FontFace() = default;

    const unsigned char* data_ = nullptr;
    std::size_t mappedSize_ = 0;       // of data_ when mapped
    std::vector<unsigned char> copy_;  // where the file could not be mapped
    stbtt_fontinfo info_{};
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

}  // namespace platform::gl
