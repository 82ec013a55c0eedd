#include "platform/gl/FontLibrary.h"

#include <algorithm>
#include <cmath>

namespace platform::gl {

FontLibrary::FontLibrary(const std::string& regularPath, const std::string& boldPath, const Log& log)
    : log_(log) {
    std::string error;
    regular_ = FontFace::load(regularPath, error);
    if (!regular_) log_("RENDER: no UI font (" + error + "); text is not drawn");
    bold_ = FontFace::load(boldPath, error);
    if (!bold_ && regular_) log_("RENDER: no bold UI font (" + error + "); bold text uses the regular one");
}

int FontLibrary::atlasSize(float pixelSize) {
    return std::clamp(static_cast<int>(std::lround(pixelSize)), 4, 256);
}

const GlyphAtlas* FontLibrary::atlas(int pixelSize, bool bold) {
    const FontFace* chosen = face(bold);
    if (!chosen) return nullptr;
    bold = chosen == bold_.get();
    const auto found = std::find_if(atlases_.begin(), atlases_.end(),
                                    [&](const Baked& b) { return b.pixelSize == pixelSize && b.bold == bold; });
    if (found != atlases_.end()) {
        atlases_.splice(atlases_.begin(), atlases_, found);
        return atlases_.front().atlas.get();
    }
    std::string error;
    auto baked = GlyphAtlas::bake(*chosen, pixelSize, error);
    if (!baked) log_("RENDER: " + error + "; that text is not drawn");
    atlases_.push_front({pixelSize, bold, std::move(baked)});
    return atlases_.front().atlas.get();
}

void FontLibrary::trim() {
    while (atlases_.size() > kAtlasesKept) atlases_.pop_back();
}

}  // namespace platform::gl
