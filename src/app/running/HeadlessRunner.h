// The headless runner: the same frame loop without window or sound, for a fixed number of frames
// at a fixed frame time; the session gives the input and writes the trace.
#pragma once

#include "app/running/Game.h"
#include "app/sessions/RunSession.h"

namespace app {

// Returns the process exit code: 0 when the run completed (or the game quit).
int runHeadless(Game& game, RunSession& session);

}  // namespace app
