/*
 * Loads the UI's faces and finds or bakes the glyph atlas a text needs. atlas() and
 * distanceAtlas() both end in find(), which looks an entry up by size, face and kind, moves it to
 * the front of the list and bakes it when it is new or lacks a glyph. Atlases are handed out as
 * plain pointers, so one that is replaced waits in replaced_ rather than being freed at once.
 * trim() ends the life of those and of the least recently used, and must run only when no such
 * pointer is still in use.
 */
#include "platform/gl/FontLibrary.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::gl {

FontLibrary::FontLibrary(const std::string& regularPath, const std::string& boldPath, const Log& log)
    : FontLibrary(regularPath, boldPath, "", log) {}

FontLibrary::FontLibrary(const std::string& regularPath, const std::string& boldPath, const std::string& displayPath,
                         const Log& log)
    : log_(log) {
    auto regular = FontFace::load(regularPath);
    if (!regular) log_(LogLevel::warning, tag::render, "no UI font (" + regular.error() + "); text is not drawn");
    regular_ = std::move(regular).valueOr(nullptr);
    auto bold = FontFace::load(boldPath);
    // Reported only when there is a regular face, since the message promises that bold text falls
    // back to it.
    if (!bold && regular_)
        log_(LogLevel::warning, tag::render, "no bold UI font (" + bold.error() + "); bold text uses the regular one");
    bold_ = std::move(bold).valueOr(nullptr);
    if (displayPath.empty()) return;
    auto display = FontFace::load(displayPath);
    if (!display && regular_)
        log_(LogLevel::warning, tag::render,
             "no display font (" + display.error() + "); titles and buttons use the bold UI font");
    display_ = std::move(display).valueOr(nullptr);
}

// Rounds to whole pixels and keeps the size within 4 to 256: 13.4 gives 13, 2 gives 4 and 300
// gives 256.
int FontLibrary::atlasSize(float pixelSize) { return std::clamp(static_cast<int>(std::lround(pixelSize)), 4, 256); }

namespace {

// The characters of text as they are drawn, sorted, each once.
std::vector<char32_t> shownIn(std::string_view text) {
    std::vector<char32_t> shown;
    // The newline is tested before shown(), which would turn it into a '?' to be baked.
    for (std::size_t pos = 0; pos < text.size();)
        if (const char32_t c = FontFace::nextCodepoint(text, pos); c != U'\n') shown.push_back(FontFace::shown(c));
    // unique() drops only equal neighbours, so the sort comes first: "noon" becomes n, o.
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    return shown;
}

// Whether atlas has every character of text as drawn; asked of every text every frame, so it
// walks the text in place and makes no list.
bool hasAll(const GlyphAtlas& atlas, std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();)
        if (const char32_t c = FontFace::nextCodepoint(text, pos); c != U'\n' && !atlas.has(FontFace::shown(c)))
            return false;
    return true;
}

}  // namespace

std::unique_ptr<GlyphAtlas> FontLibrary::bake(const FontFace& face, int pixelSize, bool distance,
                                              std::vector<char32_t> codepoints) {
    auto baked = distance ? GlyphAtlas::bakeDistance(face, pixelSize, std::move(codepoints), distanceGlyphs_[&face])
                          : GlyphAtlas::bake(face, pixelSize, std::move(codepoints));
    if (!baked) log_(LogLevel::warning, tag::render, baked.error() + "; that text is not drawn");
    return std::move(baked).valueOr(nullptr);
}

const GlyphAtlas* FontLibrary::atlas(int pixelSize, bool bold, std::string_view text) {
    const FontFace* chosen = face(bold);
    return chosen ? find(*chosen, pixelSize, false, text) : nullptr;
}

const GlyphAtlas* FontLibrary::distanceAtlas(const FontFace& face, std::string_view text) {
    return find(face, kDistanceSize, true, text);
}

const GlyphAtlas* FontLibrary::find(const FontFace& face, int pixelSize, bool distance, std::string_view text) {
    const auto found = std::find_if(atlases_.begin(), atlases_.end(), [&](const Baked& b) {
        return b.pixelSize == pixelSize && b.face == &face && b.distance == distance;
    });
    if (found != atlases_.end()) {
        // splice() relinks the node without moving the entry, so atlas pointers given out earlier
        // stay valid.
        if (found != atlases_.begin()) atlases_.splice(atlases_.begin(), atlases_, found);
        Baked& baked = atlases_.front();
        if (!baked.atlas || baked.full || hasAll(*baked.atlas, text)) return baked.atlas.get();
        std::vector<char32_t> wanted = shownIn(text);
        // The glyphs already there are asked for again, or two texts sharing an atlas would keep
        // pushing each other's out: with A and B baked, "BC" asks for B, C, A, B.
        wanted.insert(wanted.end(), baked.atlas->codepoints().begin(), baked.atlas->codepoints().end());
        auto again = bake(face, pixelSize, distance, std::move(wanted));
        if (!again) {
            baked.full = true;  // the glyphs it has are still drawn
            return baked.atlas.get();
        }
        // Texts handled earlier in the frame may still hold the old atlas, so it is parked until
        // trim().
        replaced_.push_back(std::exchange(baked.atlas, std::move(again)));
        return baked.atlas.get();
    }
    std::vector<char32_t> wanted = shownIn(text);
    // Tested before the size: kDistanceSize is not above kAsciiUpTo, so the other branch would
    // bake all of ASCII as distance glyphs.
    if (distance) {
        // Distance glyphs take long to make: only what is shown, and the digits counters run through.
        for (const char32_t c : U"0123456789:/%+") wanted.push_back(c);
        wanted.pop_back();  // the terminating zero
    } else if (pixelSize <= kAsciiUpTo) {
        for (char32_t c = 32; c < 127; ++c) wanted.push_back(c);
    }
    // A failed bake is stored too, as a null atlas, which keeps find() from trying again while the
    // entry lasts.
    atlases_.push_front({pixelSize, &face, distance, bake(face, pixelSize, distance, std::move(wanted))});
    return atlases_.front().atlas.get();
}

// find() sets no limit itself, so the list can grow past kAtlasesKept until this runs.
void FontLibrary::trim() {
    replaced_.clear();
    while (atlases_.size() > kAtlasesKept) atlases_.pop_back();
}

}  // namespace platform::gl
