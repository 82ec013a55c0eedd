// The UI's fonts (regular and bold DejaVu Sans for words and symbols, the rounded Comfortaa for
// titles, buttons and banners) and their glyph atlases, baked on first use per pixel size with the
// glyphs the texts need: up to kAsciiUpTo pixels all of printable ASCII at once, above it
// (titles, big numbers) only the characters shown, as a title's atlas with every glyph took
// megabytes. A text with a glyph its atlas lacks bakes it again with that glyph too. Only the most
// recently used sizes are kept, so a window dragged through many sizes does not pile up textures.
// Outlined and display text is drawn from distance atlases instead: one size per face
// (kDistanceSize), scaled to any other.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/LogSink.h"
#include "platform/gl/FontFace.h"
#include "platform/gl/GlyphAtlas.h"

namespace platform::gl {

class FontLibrary {
public:
    using Log = LogSink;

    // A font that cannot be read is reported; bold falls back to regular, and with neither no
    // text is drawn.
    FontLibrary(const std::string& regularPath, const std::string& boldPath, const Log& log);
    // With a display face too; one that cannot be read is reported and bold takes its place.
    FontLibrary(const std::string& regularPath, const std::string& boldPath, const std::string& displayPath,
                const Log& log);

    const FontFace* face(bool bold) const { return bold && bold_ ? bold_.get() : regular_.get(); }
    const FontFace* displayFace() const { return display_ ? display_.get() : face(true); }
    bool hasDisplayFace() const { return display_ != nullptr; }
    // The display face, or bold where the display face lacks a character of text (the rounded
    // face has no stars or hearts).
    const FontFace* displayFaceFor(std::string_view text) const {
        return display_ && display_->drawsAll(text) ? display_.get() : face(true);
    }
    // An atlas with every glyph of text; null when there is no font or the size cannot be baked.
    // Atlases (also those baked again) stay alive until trim().
    const GlyphAtlas* atlas(int pixelSize, bool bold, std::string_view text);
    // A distance atlas of face (one of this library's) with every glyph of text, kDistanceSize
    // pixels; null when it cannot be baked.
    const GlyphAtlas* distanceAtlas(const FontFace& face, std::string_view text);
    // Drops the least recently used atlases beyond kAtlasesKept and those baked again; called
    // between frames.
    void trim();

    static int atlasSize(float pixelSize);  // the size an atlas is baked at for a text's size
    static constexpr std::size_t kAtlasesKept = 12;
    static constexpr int kAsciiUpTo = 48;
    static constexpr int kDistanceSize = 48;
    std::size_t atlasCount() const { return atlases_.size(); }

private:
    struct Baked {
        int pixelSize;
        const FontFace* face;
        bool distance;
        std::unique_ptr<GlyphAtlas> atlas;  // null when baking failed, so it is not retried
        bool full = false;                  // a bake with more glyphs failed: it is not retried
    };

    std::unique_ptr<GlyphAtlas> bake(const FontFace& face, int pixelSize, bool distance,
                                     std::vector<char32_t> codepoints);
    const GlyphAtlas* find(const FontFace& face, int pixelSize, bool distance, std::string_view text);

    std::unique_ptr<FontFace> regular_;
    std::unique_ptr<FontFace> bold_;
    std::unique_ptr<FontFace> display_;
    std::list<Baked> atlases_;  // most recently used first
    std::vector<std::unique_ptr<GlyphAtlas>> replaced_;
    std::unordered_map<const FontFace*, DistanceGlyphs>
        distanceGlyphs_;  // one size per face  // baked again this frame, drawn from until trim()
    Log log_;
};

}  // namespace platform::gl
