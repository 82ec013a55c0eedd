// The desktop runner: the game in an SDL2 window with the GL renderer and sound on SDL's audio
// device. It also makes screenshots: N frames at a fixed frame time, then the last frame as PNG.
#pragma once

#include "app/running/Game.h"
#include "app/sessions/RunSession.h"

namespace app {

// Boots the game (while it opens the window) and runs it; returns the process exit code.
int runDesktop(Game& game, RunSession& session);

}  // namespace app
