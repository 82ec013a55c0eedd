// Glyph atlases hold the glyphs the texts need: every glyph a text asks for is drawn as itself,
// also one that comes after its atlas was baked, and a big title's atlas stays small.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstdio>
#include <fstream>

#include "OffscreenWindow.h"
#include "platform/gl/FontLibrary.h"
#include "platform/gl/GlRenderBackend.h"

namespace {

using platform::gl::FontLibrary;
using platform::gl::GlyphAtlas;

class FontLibraryTest : public testing::Test {
protected:
    void SetUp() override {
        offscreen_ = pearlsea_test::openOffscreen(false, 64, 64);
        if (!offscreen_->window) GTEST_SKIP() << "no offscreen GL here: " << offscreen_->error;
        const platform::gl::GlRenderBackend::Fonts fonts;
        library_ = std::make_unique<FontLibrary>(fonts.regular, fonts.bold,
                                                 [this](const std::string& line) { log_.push_back(line); });
    }

    // Not the '?' stand-in: a glyph of its own in the atlas.
    static bool drawsItself(const GlyphAtlas& atlas, char32_t c) {
        const platform::gl::GlyphQuad mine = atlas.quad(c, 0, 0);
        const platform::gl::GlyphQuad unknown = atlas.quad(U'?', 0, 0);
        return atlas.has(c) && (mine.u0 != unknown.u0 || mine.v0 != unknown.v0);
    }

    std::unique_ptr<pearlsea_test::OffscreenWindow> offscreen_;
    std::unique_ptr<FontLibrary> library_;
    std::vector<std::string> log_;
};

TEST_F(FontLibraryTest, AGlyphAskedForLaterIsBakedInAtTheSameSize) {
    struct Case {
        int size;
        const char* first;
        const char* later;
        char32_t added;
    };
    const Case cases[] = {
        {24, "Play", "Caf\xc3\xa9", U'\u00e9'},  // small: ASCII from the start, Latin-1 later
        {24, "Level", "\xe2\x98\x85 done", U'\u2605'},
        {124, "Pearl Sea", "Paused", U'u'},  // big: only what is shown
        {110, "00:28", "00:27", U'7'},
    };
    for (const Case& c : cases) {
        const GlyphAtlas* first = library_->atlas(c.size, true, c.first);
        ASSERT_NE(first, nullptr) << c.first;
        const GlyphAtlas* later = library_->atlas(c.size, true, c.later);
        ASSERT_NE(later, nullptr) << c.later;
        EXPECT_TRUE(drawsItself(*later, c.added)) << c.size << " px, " << c.later;
        for (const std::string_view text : {c.first, c.later}) {
            for (std::size_t pos = 0; pos < text.size();) {
                const char32_t glyph = platform::gl::FontFace::nextCodepoint(text, pos);
                EXPECT_TRUE(glyph == U' ' || drawsItself(*later, glyph)) << c.size << " px, " << text;
            }
        }
        // Texts of this frame drawn from the atlas before it was baked again still have it.
        EXPECT_TRUE(glIsTexture(first->texture())) << c.first;
        library_->trim();
        EXPECT_EQ(library_->atlas(c.size, true, c.first), later) << "nothing new: the same atlas";
    }
    EXPECT_TRUE(log_.empty()) << log_.front();
}

TEST_F(FontLibraryTest, ABigTitlesAtlasHoldsItsOwnGlyphsOnly) {
    const GlyphAtlas* title = library_->atlas(124, true, "Pearl Sea");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(drawsItself(*title, U'P'));
    EXPECT_FALSE(title->has(U'Z'));
    // Every glyph at this size took a 2048 x 1024 texture.
    EXPECT_LE(title->width() * title->height(), 1024 * 256);
}

// Titles and buttons are drawn in the display face from distance glyphs; without its file the
// bold face stands in, and the log says so.
TEST_F(FontLibraryTest, TheDisplayFaceDrawsFromDistanceGlyphsOrFallsBackToBold) {
    const platform::gl::GlRenderBackend::Fonts fonts;
    std::vector<std::string> said;
    const auto keep = [&](const std::string& line) { said.push_back(line); };
    FontLibrary with(fonts.regular, fonts.bold, fonts.display, keep);
    ASSERT_TRUE(with.hasDisplayFace()) << "fonts-comfortaa is not installed (scripts/setup installs it)";
    EXPECT_NE(with.displayFace(), with.face(true));
    const GlyphAtlas* title = with.distanceAtlas(*with.displayFace(), "Pearl Sea");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->distance());
    EXPECT_TRUE(drawsItself(*title, U'P'));
    // One baked size drawn at any other: a quad three times as big for three times the scale.
    const platform::gl::GlyphQuad small = title->quad(U'P', 0, 0, 1), big = title->quad(U'P', 0, 0, 3);
    EXPECT_NEAR(big.x1 - big.x0, 3 * (small.x1 - small.x0), 0.01f);
    EXPECT_EQ(with.distanceAtlas(*with.displayFace(), "Sea"), title) << "its glyphs are there: the same atlas";
    // The rounded face has no star: a text with one is drawn in bold, not with a '?' box.
    EXPECT_EQ(with.displayFaceFor("You win!"), with.displayFace());
    EXPECT_EQ(with.displayFaceFor("\u2605"), with.face(true));
    EXPECT_TRUE(said.empty()) << said.front();

    FontLibrary without(fonts.regular, fonts.bold, testing::TempDir() + "no-such-display.ttf", keep);
    EXPECT_FALSE(without.hasDisplayFace());
    EXPECT_EQ(without.displayFace(), without.face(true));
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("no display font"), std::string::npos) << said[0];
}

// A font file that is missing or not a font says so and gives no face; a good one measures text.
TEST(FontFace, LoadsAFontAndRefusesWhatIsNotOne) {
    const std::string dir = testing::TempDir();
    const auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir + name, std::ios::binary) << bytes;
        return dir + name;
    };
    const struct {
        std::string path;
        const char* says;
    } bad[] = {
        {dir + "no-such-font.ttf", "cannot read"},
        {write("empty.ttf", ""), "is not a TrueType font"},
        {write("text.ttf", "this is not a font, only words"), "is not a TrueType font"},
    };
    for (const auto& c : bad) {
        const auto face = platform::gl::FontFace::load(c.path);
        ASSERT_FALSE(face) << c.path;
        EXPECT_NE(face.error().find(c.says), std::string::npos) << c.path << ": " << face.error();
    }
    const auto loaded = platform::gl::FontFace::load(platform::gl::GlRenderBackend::Fonts{}.regular);
    ASSERT_TRUE(loaded) << loaded.error();
    const auto& face = *loaded;
    ASSERT_NE(face, nullptr);
    EXPECT_GT(face->measure("Pearl Sea", 20.0f), face->measure("Pearl", 20.0f));
    EXPECT_GT(face->measure("Pearl", 20.0f), 20.0f);
}

}  // namespace
