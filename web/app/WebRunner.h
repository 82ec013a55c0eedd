// The browser's runner: the game on a canvas with WebGL 2 and sound through SDL's Web Audio
// device. The browser owns the loop, so each frame is one call back from it, and nothing here
// may block the page's thread: the boot worker is polled, never joined while it runs.
#pragma once

#include "app/running/CommandLine.h"

namespace app {

// Prepares the game, starts its boot beside the window and hands the frames to the browser.
// Returns at once; the game lives on the heap until the page goes.
int runWeb(Options options);

}  // namespace app
