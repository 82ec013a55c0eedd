// The UI's two fonts (regular and bold DejaVu Sans) and their glyph atlases, baked on first use
// per pixel size. Only the most recently used sizes are kept, so a window dragged through many
// sizes does not pile up textures.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "platform/gl/FontFace.h"
#include "platform/gl/GlyphAtlas.h"

namespace platform::gl {

class FontLibrary {
public:
    using Log = std::function<void(const std::string&)>;

    // A font that cannot be read is reported; bold falls back to regular, and with neither no
    // text is drawn.
    FontLibrary(const std::string& regularPath, const std::string& boldPath, const Log& log);

    const FontFace* face(bool bold) const { return bold && bold_ ? bold_.get() : regular_.get(); }
    // Null when there is no font or the size cannot be baked. Atlases stay alive until trim().
    const GlyphAtlas* atlas(int pixelSize, bool bold);
    // Drops the least recently used atlases beyond kAtlasesKept; called between frames.
    void trim();

    static int atlasSize(float pixelSize);  // the size an atlas is baked at for a text's size
    static constexpr std::size_t kAtlasesKept = 12;
    std::size_t atlasCount() const { return atlases_.size(); }

private:
    struct Baked {
        int pixelSize;
        bool bold;
        std::unique_ptr<GlyphAtlas> atlas;  // null when baking failed, so it is not retried
    };

    std::unique_ptr<FontFace> regular_;
    std::unique_ptr<FontFace> bold_;
    std::list<Baked> atlases_;  // most recently used first
    Log log_;
};

}  // namespace platform::gl
