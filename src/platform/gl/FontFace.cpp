/*
 * Loads a font file into memory it owns, hands it to stb_truetype and turns the font's own units
 * into pixel distances. load() is the one way to get a face, so its metrics are read before
 * anything is measured. measure() gives each line to measureLine(), where nextCodepoint() decodes
 * the UTF-8 and shown() swaps characters the atlases may not hold, so widths are those of the
 * characters drawn. info_ points into data_, which must therefore stay in place as long as the
 * face lives.
 */
#include "platform/gl/FontFace.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::gl {

Result<std::unique_ptr<FontFace>> FontFace::load(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        if (fd >= 0) ::close(fd);
        return fail("cannot read " + path);
    }
    std::unique_ptr<FontFace> face(new FontFace());
    const auto size = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0));
    // mmap refuses a length of zero, so an empty file is not tried: data_ stays null and the
    // offset below becomes -1. A mapping outlives its descriptor, which is why fd can be closed
    // before the font is parsed.
    void* mapped = size > 0 ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    if (mapped != MAP_FAILED) {
        face->data_ = static_cast<const unsigned char*>(mapped);
        face->mappedSize_ = size;
    } else if (size > 0) {
        // In one read: a character at a time took milliseconds of the start-up.
        face->copy_.resize(size);
        if (::pread(fd, face->copy_.data(), size, 0) == static_cast<ssize_t>(size)) face->data_ = face->copy_.data();
    }
    ::close(fd);
    const int offset = face->data_ ? stbtt_GetFontOffsetForIndex(face->data_, 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&face->info_, face->data_, offset)) return fail(path + " is not a TrueType font");
    stbtt_GetFontVMetrics(&face->info_, &face->ascent_, &face->descent_, &face->lineGap_);
    return face;
}

// mappedSize_ stays 0 when the bytes are in copy_, which frees itself.
FontFace::~FontFace() {
    if (mappedSize_) ::munmap(const_cast<unsigned char*>(data_), mappedSize_);
}

float FontFace::ascent(float pixelSize) const { return static_cast<float>(ascent_) * scale(pixelSize); }

// descent_ is negative in fonts that reach below the baseline, so subtracting it adds. With ascent
// 1900, descent -500 and gap 200, a size of 24 scales by 24 / 2400 = 0.01 and lines are 26 pixels
// apart.
float FontFace::lineAdvance(float pixelSize) const {
    return static_cast<float>(ascent_ - descent_ + lineGap_) * scale(pixelSize);
}

float FontFace::advance(char32_t c, char32_t next, float pixelSize) const {
    int advanceWidth = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info_, static_cast<int>(c), &advanceWidth, &bearing);
    const int kern = next ? stbtt_GetCodepointKernAdvance(&info_, static_cast<int>(c), static_cast<int>(next)) : 0;
    return static_cast<float>(advanceWidth + kern) * scale(pixelSize);
}

float FontFace::measureLine(std::string_view line, float pixelSize) const {
    float width = 0;
    std::size_t pos = 0;
    // Zero marks the end of the line. A NUL inside the text cannot end it early, as shown() makes
    // it a '?'.
    char32_t c = pos < line.size() ? shown(nextCodepoint(line, pos)) : 0;
    while (c) {
        const char32_t next = pos < line.size() ? shown(nextCodepoint(line, pos)) : 0;
        width += advance(c, next, pixelSize);
        c = next;
    }
    return width;
}

bool FontFace::drawsAll(std::string_view text) const {
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = shown(nextCodepoint(text, pos));
        if (c != '\n' && c != ' ' && stbtt_FindGlyphIndex(&info_, static_cast<int>(c)) == 0) return false;
    }
    return true;
}

float FontFace::measure(std::string_view text, float pixelSize) const {
    float widest = 0;
    std::size_t start = 0;
    // start may equal the size: an empty text, or the empty line after a final newline, is
    // measured once as 0.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        widest = std::max(widest, measureLine(text.substr(start, end - start), pixelSize));
        start = end + 1;
    }
    return widest;
}

const std::vector<int>& FontFace::extraCodepoints() {
    static const std::vector<int> extras{
        0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026,  // dashes, quotes, bullet, ellipsis
        0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2606, 0x2665,  // euro, arrows, stars, heart
        0x266A, 0x266B, 0x2713, 0x2714, 0x2715, 0x2716, 0xFFFD};         // notes, ticks, crosses
    return extras;
}

char32_t FontFace::shown(char32_t c) {
    if ((c >= 32 && c < 127) || (c >= 160 && c < 256)) return c;
    const std::vector<int>& extras = extraCodepoints();
    return std::find(extras.begin(), extras.end(), static_cast<int>(c)) != extras.end() ? c : U'?';
}

// pos must be inside text. The lead byte gives the length and the top bits, each continuation byte
// six more: E2 82 AC goes 0x2, 0x82, 0x20AC. A byte that breaks a sequence is not consumed but
// read as the next lead; the lead itself always is, so callers' loops end.
char32_t FontFace::nextCodepoint(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos++);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int i = 0; i < extra; ++i) {
        if (pos >= text.size() || (byte(pos) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (byte(pos++) & 0x3F);
    }
    return c;
}

}  // namespace platform::gl
