// Application quit and pause notification. Quit is a request the runner acts on after the frame;
// the pause hook is raised with true when the app goes to the background and false on return.
#pragma once

#include "platform/hook/Hook.h"

namespace platform {

class Application {
public:
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    bool isPaused() const { return paused_; }
    // Runner side: raises the hook only on a change.
    void setPaused(bool paused) {
        if (paused == paused_) return;
        paused_ = paused;
        pauseChanged.raise(paused);
    }

    Hook<bool> pauseChanged;

private:
    bool quitRequested_ = false;
    bool paused_ = false;
};

}  // namespace platform
