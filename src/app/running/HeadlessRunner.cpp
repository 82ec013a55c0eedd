/*
 * Plays one FrameStep after another with a single fixed frame time; the run ends at the frame
 * count, when the session has finished, or when a step fails or stops.
 */
#include "app/running/HeadlessRunner.h"

#include <iostream>

#include "app/running/FrameStep.h"

namespace app {

int runHeadless(Game& game, RunSession& session) {
    const Options& options = game.options();
    std::cout << "pearlsea: headless run, " << options.frames << " frames of " << options.dt << " s\n";
    const auto dt = static_cast<float>(options.dt);
    FrameStep step(game, session);
    // finished() is asked before each frame, so a finished session plays none.
    for (int i = 0; i < options.frames && !session.finished(game); ++i) {
        const FrameStep::Result result = step.play(dt);
        if (result == FrameStep::Result::Failed) {
            std::cerr << "pearlsea: " << step.error() << "\n";
            return FrameStep::kFailedExitCode;
        }
        if (result == FrameStep::Result::Stopped) break;
    }
    return 0;
}

}  // namespace app
