// One frame of the game as every runner plays it (desktop, headless, browser): the session's input
// for the frame (a script, a replay, the autoplayer), the keys the runners answer themselves, the
// game's frame at the session's frame time, and the session's record of it. The runner around it
// keeps the clock, the window, the ad's screen and the drawing.
#pragma once

#include <string>

#include "app/running/Game.h"
#include "app/sessions/InputScript.h"
#include "app/sessions/RunSession.h"

namespace app {

class FrameStep {
public:
    enum class Result {
        Played,   // on to the next frame
        Stopped,  // the game quit, or a replay has run all its frames
        Failed,   // the frame's input could not be applied: error() says why
    };

    FrameStep(Game& game, RunSession& session) : game_(game), session_(session) {}

    // Plays one frame of the given seconds (the session may choose its own). With adHasInput an
    // ad has the screen and the frame's input goes to it, not to the game.
    Result play(float seconds, bool adHasInput = false);
    const std::string& error() const { return error_; }
    // What the runner exits with after a failed step.
    static constexpr int kFailedExitCode = InputScript::kClickFailed;

private:
    Game& game_;
    RunSession& session_;
    std::string error_;
};

}  // namespace app
