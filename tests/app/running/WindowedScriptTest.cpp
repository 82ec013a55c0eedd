// A scripted run behaves the same in the window as headless: an ad that appears does not stop
// the script's frames, and a scripted M mutes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/RunTool.h"

namespace pearlsea_test {
namespace {

class WindowedScriptTest : public ::testing::TestWithParam<std::string> {};

TEST_P(WindowedScriptTest, AnAdOnTheWayDoesNotStopTheScriptAndItsMKeyMutes) {
    ScratchFolder dir;
    {
        // Half-second frames: the three minutes before the first ad pass by frame 360.
        std::ofstream script(dir.file("input.txt"));
        script << "400 click PlayButton\n"  // the ad is ready and shows on the way to the chapters
                  "404 key M down\n"
                  "405 key M up\n"
                  "440 click ChaptersRect 0\n"  // the ad has closed itself by now
                  "450 click NoSuchButton\n";   // reached: the run ends here with exit code 3
    }
    const std::string mode = GetParam();
    const std::string how =
        mode == "headless" ? "--headless" : "--screenshot " + dir.file("shot.png") + " --size 640x360";
    // The window is an offscreen one (no X server needed); the child process inherits this.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto run = runGame(how + " --frames 600 --dt 0.5 --seed 4 --ads-delay 0.5 --prefs " + dir.file("p.db") +
                       " --analytics " + dir.file("a.db") + " --input " + dir.file("input.txt"));
    EXPECT_NE(run.output.find("Show interstitial"), std::string::npos) << run.output;
    EXPECT_EQ(run.exitCode, 3) << "the script reached its last line\n" << run.output;
    EXPECT_NE(run.output.find("NoSuchButton"), std::string::npos);

    auto prefs = runGame("--print-prefs --prefs " + dir.file("p.db"));
    ASSERT_EQ(prefs.exitCode, 0) << prefs.output;
    EXPECT_EQ(nlohmann::json::parse(prefs.output).value("platform.muted", 0), 1) << prefs.output;
}

INSTANTIATE_TEST_SUITE_P(Runs, WindowedScriptTest, ::testing::Values("headless", "window"));

}  // namespace
}  // namespace pearlsea_test
