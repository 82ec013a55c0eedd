// The game in a real window: screenshots of the screens a player sees, offscreen (EGL, no X
// server) and under Xvfb, each checked the way a person would look at it. The PNGs stay under
// the build folder (screenshots/) for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "app/RunTool.h"
#include "content/EnvironmentLook.h"
#include "platform/gl/PngFile.h"

namespace pearlsea_test {
namespace {

struct Shot {
    const char* name;
    const char* script;
    int frames;
};

// Menu, and the menu a second later; chapter list; a level in progress with D held, and paused;
// the result of a level won with N (held back 0.75 s while the level's end plays out).
const Shot kShots[] = {
    {"menu", "", 20},
    {"menu-later", "", 80},
    {"chapters", "5 click PlayButton\n", 40},
    {"level", "5 click PlayButton\n10 click ChaptersRect 0\n15 click LevelsRect 0\n70 key D down\n", 240},
    {"paused", "5 click PlayButton\n10 click ChaptersRect 0\n15 click LevelsRect 0\n200 click PauseToggle\n", 240},
    {"result", "5 click PlayButton\n10 click ChaptersRect 0\n15 click LevelsRect 0\n100 key N down\n110 key N up\n",
     200},
};

std::filesystem::path shotFolder() {
    auto folder = std::filesystem::path(PEARLSEA_BINARY).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    return folder;
}

struct Pixels {
    platform::ImageData image;
    platform::Vector3 at(int x, int y) const {
        const auto* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    // Share of the pixels in the box within distance of colour.
    float share(int x0, int y0, int x1, int y1, platform::Vector3 colour, float distance) const {
        int near = 0, all = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2, ++all)
                if (glm::length(at(x, y) - colour) < distance) ++near;
        return all ? static_cast<float>(near) / all : 0;
    }
    int distinctColours() const { return distinctColours(0, 0, image.width, image.height); }
    // Colours (5 bits a channel) among the pixels of a box.
    int distinctColours(int x0, int y0, int x1, int y1) const {
        std::set<std::uint32_t> seen;
        for (int y = y0; y < y1; y += 3)
            for (int x = x0; x < x1; x += 3) {
                const auto* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
                seen.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
            }
        return static_cast<int>(seen.size());
    }
    // Share of the pixels that differ clearly from the same pixel of other.
    float shareChanged(const Pixels& other) const {
        int changed = 0, all = 0;
        for (int y = 0; y < image.height; y += 2)
            for (int x = 0; x < image.width; x += 2, ++all)
                if (glm::length(at(x, y) - other.at(x, y)) > 0.05f) ++changed;
        return all ? static_cast<float>(changed) / all : 0;
    }
    float brightness(int x0, int y0, int x1, int y1) const {
        float sum = 0;
        int all = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2, ++all) sum += glm::dot(at(x, y), platform::Vector3(1.0f / 3));
        return all ? sum / all : 0;
    }
    bool hasBrightText(int x0, int y0, int x1, int y1) const {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (glm::all(glm::greaterThan(at(x, y), platform::Vector3(0.6f))) &&
                    std::max({at(x, y).r, at(x, y).g, at(x, y).b}) > 0.85f)
                    return true;
        return false;
    }
};

class ScreenshotTest : public ::testing::TestWithParam<std::string> {
protected:
    // Runs the game to a PNG; the parameter chooses the display. Only the test of every screen keeps
    // its pictures in screenshots/: the others run beside it and write their own, so that no test
    // reads a picture while another is writing the same file.
    std::optional<Pixels> take(const Shot& shot, bool keep = false) {
        const std::string mode = GetParam();
        {
            std::ofstream script(dir.file("input.txt"));
            script << shot.script;
        }
        const std::string file = std::string(shot.name) + "-" + mode + ".png";
        std::string png = keep ? (shotFolder() / file).string() : dir.file(file);
        std::filesystem::remove(png);
        std::string env = "SDL_AUDIODRIVER=dummy ";
        if (mode == "offscreen") env += "SDL_VIDEODRIVER=offscreen ";
        // Under X the display's own libraries keep a little memory at exit: not ours to free.
        else
            env = "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 xvfb-run -a -s '-screen 0 1280x720x24' env " + env;
        std::string command = env + PEARLSEA_BINARY + " --seed 3 --screenshot " + png + " --frames " +
                              std::to_string(shot.frames) + " --prefs " + dir.file("p.db") + " --analytics " +
                              dir.file("a.db") + " --input " + dir.file("input.txt") + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        char buffer[512];
        while (pipe && fgets(buffer, sizeof buffer, pipe)) output += buffer;
        int status = pipe ? pclose(pipe) : -1;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ADD_FAILURE() << shot.name << " did not run: " << output;
            return std::nullopt;
        }
        auto image = platform::gl::PngFile::read(png);
        if (!image) {
            ADD_FAILURE() << shot.name << ": " << image.error();
            return std::nullopt;
        }
        return Pixels{std::move(image).value()};
    }
    void SetUp() override {
        if (GetParam() == "xvfb" && std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
    }
    ScratchFolder dir;
};

TEST_P(ScreenshotTest, EachScreenShowsWhatAPlayerWouldSee) {
    std::map<std::string, Pixels> taken;
    for (const Shot& shot : kShots) {
        auto pixels = take(shot, true);
        if (!pixels) continue;
        const auto& p = taken.emplace(shot.name, std::move(*pixels)).first->second;
        ASSERT_EQ(p.image.width, 1280) << shot.name;
        ASSERT_EQ(p.image.height, 720) << shot.name;
        EXPECT_GT(p.distinctColours(), 12) << shot.name << " is blank or one colour";
        std::string name = shot.name;
        if (name == "menu" || name == "chapters") {
            EXPECT_TRUE(p.hasBrightText(340, 30, 940, 160)) << name << ": no title text";
        }
        if (name == "menu") {
            // Beside and below the buttons the live sea shows, not a flat fill.
            EXPECT_GT(p.distinctColours(0, 260, 440, 720), 40) << "the menu's backdrop is one flat colour";
            EXPECT_GT(p.distinctColours(840, 260, 1280, 720), 40) << "the menu's backdrop is one flat colour";
        }
        if (name == "result") {
            EXPECT_TRUE(p.hasBrightText(380, 75, 900, 200)) << "the result picture has no words";
            EXPECT_GT(p.share(380, 75, 900, 200, {0.95f, 0.6f, 0.05f}, 0.15f), 0.3f) << "no gold win picture";
            // The card under it: pearls against the target, time left and health.
            EXPECT_TRUE(p.hasBrightText(290, 305, 510, 355)) << "the result does not show the pearls";
            EXPECT_TRUE(p.hasBrightText(530, 305, 750, 355)) << "the result does not show the time left";
            EXPECT_TRUE(p.hasBrightText(770, 305, 990, 355)) << "the result does not show the health";
        }
        if (name == "paused") {
            EXPECT_TRUE(p.hasBrightText(440, 130, 840, 240)) << "the pause overlay does not say Paused";
            // Resume is the warm button to press, Finish a quiet one under it.
            const platform::Vector3 warm{1.0f, 0.62f, 0.18f};
            EXPECT_GT(p.share(480, 290, 800, 380, warm, 0.2f), 0.4f) << "Resume is not the warm button";
            EXPECT_LT(p.share(520, 440, 760, 500, warm, 0.2f), 0.05f) << "Finish looks like Resume";
        }
        if (name == "level") {
            EXPECT_TRUE(p.hasBrightText(0, 0, 320, 110)) << "the HUD timer is not drawn";
            // The far background, above the floor and below the HUD, fades into the place's water at
            // the horizon (the fog's colour as the place's water shades it).
            float best = 0;
            for (int set = 0; set < content::environmentCount; ++set) {
                const auto& look = content::environmentLook(set);
                const platform::Vector3 horizon = look.skybox ? look.skybox->horizon : look.fogColor;
                best = std::max(best, p.share(0, 110, 1280, 330, horizon, 0.15f));
            }
            EXPECT_GT(best, 0.3f) << "the fog colour does not show in the far background";
        }
    }
}

// The sea behind the menu lives: a second later the picture has moved.
TEST_P(ScreenshotTest, TheMenuBackdropMoves) {
    auto first = take(kShots[0]);
    auto later = take(kShots[1]);
    if (!first || !later) return;
    EXPECT_GT(first->shareChanged(*later), 0.02f) << "two menu frames a second apart are the same picture";
}

// Paused, the level is dimmed under the buttons.
TEST_P(ScreenshotTest, PauseDimsTheLevel) {
    auto level = take(kShots[3]);
    auto paused = take(kShots[4]);
    if (!level || !paused) return;
    EXPECT_LT(paused->brightness(0, 500, 1280, 720), level->brightness(0, 500, 1280, 720) * 0.7f);
}

INSTANTIATE_TEST_SUITE_P(Displays, ScreenshotTest, ::testing::Values("offscreen", "xvfb"));

}  // namespace
}  // namespace pearlsea_test
