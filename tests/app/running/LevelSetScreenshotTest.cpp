// The five places a level can be set in, each in a level picture: a player must tell them apart at
// a glance, by the whole picture and by the floor under the fish, and find the pickups on every floor. The PNGs stay
// under the build folder (screenshots/) for a person to look at.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/RunTool.h"
#include "content/EnvironmentLook.h"
#include "platform/gl/PngFile.h"

namespace pearlsea_test {
namespace {

struct SetPicture {
    platform::Vector3 mean{0.0f};   // of the whole picture
    platform::Vector3 floor{0.0f};  // of the ground on both sides of the fish, below the horizon
};

platform::Vector3 meanOf(const platform::ImageData& image, int x0, int y0, int x1, int y1) {
    platform::Vector3 sum(0.0f);
    int count = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2, ++count) {
            const auto* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            sum += platform::Vector3(p[0], p[1], p[2]) / 255.0f;
        }
    return count ? sum / static_cast<float>(count) : sum;
}

// Level n of the first chapter is set in place (n - 1) mod 5; the list opens every level.
std::optional<SetPicture> levelPicture(int set, const ScratchFolder& dir) {
    const std::string script = dir.file("set" + std::to_string(set) + ".txt");
    {
        std::ofstream out(script);
        out << "5 click PlayButton\n10 click ChaptersRect 0\n15 click LevelsRect " << set + 1 << "\n70 key D down\n";
    }
    const auto folder = std::filesystem::path(PEARLSEA_BINARY).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    const std::string png = (folder / ("level-set" + std::to_string(set) + ".png")).string();
    std::filesystem::remove(png);
    const std::string db = dir.file("p" + std::to_string(set) + ".db");
    const RunResult run =
        runGame("--seed 5 --screenshot " + png + " --frames 160 --prefs " + db + " --analytics " + dir.file("a.db") +
                " --pref 'AvailLevel={\"levels\":[20,20,20,20,20]}' --input " + script);
    if (run.exitCode != 0) {
        ADD_FAILURE() << "set " << set << " did not run: " << run.output;
        return std::nullopt;
    }
    const auto image = platform::gl::PngFile::read(png);
    if (!image || image->width != 1280 || image->height != 720) {
        ADD_FAILURE() << "set " << set << ": " << (image ? "not 1280x720" : image.error());
        return std::nullopt;
    }
    return SetPicture{meanOf(*image, 0, 0, 1280, 720),
                      (meanOf(*image, 40, 430, 440, 700) + meanOf(*image, 840, 430, 1240, 700)) * 0.5f};
}

TEST(LevelSets, TheFivePlacesLookApartAndLeaveThePickupsTheirAccents) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ScratchFolder dir;
    std::array<std::optional<SetPicture>, content::environmentCount> pictures;
    for (int set = 0; set < content::environmentCount; ++set) pictures[set] = levelPicture(set, dir);
    // As the player sees it, lit, in caustics and fog, no floor takes the colour of a pickup or of
    // the pearls' glow.
    for (int set = 0; set < content::environmentCount; ++set) {
        if (!pictures[set]) continue;
        const content::EnvironmentLook& look = content::environmentPalette(set);
        const platform::Vector3& floor = pictures[set]->floor;
        for (const platform::Vector3& accent : look.accents)
            EXPECT_TRUE(content::standsOutOn(accent, floor))
                << "in " << look.name << " the floor (" << floor.r << ", " << floor.g << ", " << floor.b
                << ") hides the accent (" << accent.r << ", " << accent.g << ", " << accent.b << ")";
    }
    for (int a = 0; a < content::environmentCount; ++a)
        for (int b = a + 1; b < content::environmentCount; ++b) {
            if (!pictures[a] || !pictures[b]) continue;
            EXPECT_GT(glm::distance(pictures[a]->mean, pictures[b]->mean), 0.05f)
                << content::environmentLook(a).name << " and " << content::environmentLook(b).name << " look alike";
            EXPECT_GT(glm::distance(pictures[a]->floor, pictures[b]->floor), 0.08f)
                << "the floors of " << content::environmentLook(a).name << " and " << content::environmentLook(b).name
                << " look alike";
        }
}

}  // namespace
}  // namespace pearlsea_test
