// The player's fish in the pictures of a real window, over time: an autoplayed level is played
// headless first to learn when the fish is hit (the same seed plays the same in the window), then
// frames well after the blink are taken; the orange fish must be in each of them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/RunTool.h"
#include "platform/gl/PngFile.h"

namespace pearlsea_test {
namespace {

constexpr int kSeed = 26;
constexpr int kBlinkFrames = 132;  // 110 physics steps of 0.02 s at 60 frames a second

std::string commonArguments(const ScratchFolder& dir, const std::string& name) {
    return "--seed " + std::to_string(kSeed) + " --autoplay --autoplay-levels 1 --prefs " + dir.file(name + ".db") +
           " --analytics " + dir.file(name + "-a.db");
}

// The first frame of the trace at which the health drops; 0 when it never does.
int firstHit(const std::string& trace) {
    std::ifstream in(trace);
    int health = -1;
    for (std::string line; std::getline(in, line);) {
        const auto frame = nlohmann::json::parse(line, nullptr, false);
        if (frame.is_discarded() || !frame.contains("state") || !frame["state"].contains("HEALTH")) continue;
        const int now = frame["state"]["HEALTH"].get<int>();
        if (health > 0 && now < health) return frame["frame"].get<int>();
        health = now;
    }
    return 0;
}

// Strongly orange pixels in the lower middle of the picture, where the camera keeps the fish.
int orangePixels(const platform::ImageData& image) {
    int count = 0;
    for (int y = image.height * 3 / 10; y < image.height * 19 / 20; y += 2)
        for (int x = image.width * 3 / 10; x < image.width * 7 / 10; x += 2) {
            const auto* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            if (p[0] > 180 && p[0] - p[2] > 110 && p[1] < 170) ++count;
        }
    return count;
}

TEST(FishOnScreen, TheFishIsInEveryPictureAfterAHitOnceTheBlinkIsOver) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ScratchFolder dir;
    const RunResult played =
        runGame("--headless --frames 2000 --trace " + dir.file("t.jsonl") + " " + commonArguments(dir, "headless"));
    ASSERT_EQ(played.exitCode, 0) << played.output;
    const int hit = firstHit(dir.file("t.jsonl"));
    ASSERT_GT(hit, 0) << "the autoplayed level has no hit to look at";
    const int after[] = {hit + kBlinkFrames + 20, hit + kBlinkFrames + 60, hit + kBlinkFrames + 120};
    const std::string shot = dir.file("f.png");
    const RunResult shown =
        runGame("--screenshot " + shot + " --frames " + std::to_string(after[2]) + " --shots " +
                std::to_string(after[0]) + "," + std::to_string(after[1]) + " " + commonArguments(dir, "window"));
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    for (const int frame : after) {
        const std::string file = frame == after[2] ? shot : dir.file("f-" + std::to_string(frame) + ".png");
        const auto image = platform::gl::PngFile::read(file);
        ASSERT_TRUE(image) << image.error();
        EXPECT_GT(orangePixels(*image), 150) << "no fish in frame " << frame << ", " << frame - hit << " after the hit";
    }
}

}  // namespace
}  // namespace pearlsea_test
