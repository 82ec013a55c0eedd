#include "app/running/FrameStep.h"

#include "app/running/RunnerKeys.h"

namespace app {

FrameStep::Result FrameStep::play(float seconds, bool adHasInput) {
    platform::Engine& engine = game_.engine();
    error_.clear();
    if (session_.beforeFrame(game_, error_) != 0) return Result::Failed;
    toggleMuteOnKey(engine);  // after the session's input, so that a scripted M mutes too
    if (adHasInput) engine.input().beginFrame();
    game_.frame(session_.frameTime(game_, seconds));
    session_.afterFrame(game_);
    if (engine.application().quitRequested() || session_.finished(game_)) return Result::Stopped;
    return Result::Played;
}

}  // namespace app
