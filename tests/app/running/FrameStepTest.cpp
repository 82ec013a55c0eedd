// The frame step every runner plays: the session's input, then the runners' own keys, then the
// game's frame; a failed input line and a quitting game end the run, each in its own way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/RunTool.h"
#include "app/running/FrameStep.h"
#include "platform/audio/MasterVolume.h"

namespace pearlsea_test {
namespace {

using Result = app::FrameStep::Result;

class FrameStepTest : public ::testing::Test {
protected:
    // A booted headless game whose session plays script.
    void start(const std::string& script) {
        std::ofstream(dir.file("input.txt")) << script;
        options.headless = true;
        options.prefsPath = dir.file("p.db");
        options.analyticsPath = dir.file("a.db");
        options.inputPath = dir.file("input.txt");
        std::string error;
        ASSERT_TRUE(session.prepare(options, error)) << error;
        game = std::make_unique<app::Game>(options);
        ASSERT_TRUE(game->boot(error)) << error;
        game->engine().console().setEcho(false);
        ASSERT_TRUE(session.start(*game, error)) << error;
        step = std::make_unique<app::FrameStep>(*game, session);
    }

    ScratchFolder dir;
    app::Options options;
    app::RunSession session;  // outlives the game, as in the runners
    std::unique_ptr<app::Game> game;
    std::unique_ptr<app::FrameStep> step;
};

TEST_F(FrameStepTest, PlaysTheScriptFrameByFrameAndStopsAtALineThatFails) {
    start("2 key M down\n3 key M up\n4 click NoSuchButton\n");
    struct Frame {
        const char* why;
        Result result;
        bool muted;
    };
    const Frame frames[] = {
        {"a frame with no line plays", Result::Played, false},
        {"the script's M is answered in the same frame", Result::Played, true},
        {"letting M go changes nothing", Result::Played, true},
        {"a click on nothing fails the step", Result::Failed, true},
    };
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.why);
        EXPECT_EQ(step->play(1.0f / 60.0f), frame.result);
        EXPECT_EQ(platform::MasterVolume::muted(), frame.muted);
    }
    EXPECT_THAT(step->error(), ::testing::HasSubstr("NoSuchButton"));
}

TEST_F(FrameStepTest, AGameThatQuitsStopsTheRunAfterItsFrame) {
    start("");
    ASSERT_EQ(step->play(1.0f / 60.0f), Result::Played);
    game->engine().application().quit();
    const auto frames = game->engine().clock().frameCount();
    EXPECT_EQ(step->play(1.0f / 60.0f), Result::Stopped);
    EXPECT_EQ(game->engine().clock().frameCount(), frames + 1) << "the frame is played before the stop";
}

}  // namespace
}  // namespace pearlsea_test
