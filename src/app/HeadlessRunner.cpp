/*
 * Plays the game without a window for a set number of fixed steps, or until the session finishes
 * or the game asks to quit. The session acts on both sides of each frame: before it, where a
 * failure ends the run with kClickFailed, and after it.
 */
#include "app/HeadlessRunner.h"

#include <iostream>

#include "app/FrameTimes.h"
#include "app/RunnerKeys.h"

namespace app {

int runHeadless(Game& game, RunSession& session) {
    const Options& options = game.options();
    platform::Engine& engine = game.engine();
    std::cout << "pearlsea: headless run, " << options.frames << " frames of " << options.dt << " s\n";
    const auto dt = static_cast<float>(options.dt);
    FrameTimes frameTimes;
    for (int i = 0; i < options.frames && !session.finished(game); ++i) {
        std::string error;
        if (session.beforeFrame(game, error) != 0) {
            std::cerr << "pearlsea: " << error << "\n";
            return InputScript::kClickFailed;
        }
        toggleMuteOnKey(engine);
        game.frame(session.frameTime(game, dt));
        session.afterFrame(game);
        frameTimes.frameDone();
        // Checked last, so the frame that asks to quit still reaches afterFrame and the frame
        // times.
        if (engine.application().quitRequested()) break;
    }
    if (const std::string times = frameTimes.summary(); options.fps && !times.empty())
        std::cout << "pearlsea: " << times << "\n";
    return 0;
}

}  // namespace app
