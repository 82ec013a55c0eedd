// One SDL subsystem (video, audio) held open for as long as the object lives. SDL counts the
// holders, so a window and the audio backend may each hold theirs.
#pragma once

#include <SDL.h>

#include <string>
#include <utility>

namespace platform::sdl {

class SdlSubsystem {
public:
    // Check ok(); error() says why it failed.
    explicit SdlSubsystem(Uint32 flags) : flags_(flags) {
        if (SDL_InitSubSystem(flags) != 0) {
            error_ = SDL_GetError();
            flags_ = 0;
        }
    }
    ~SdlSubsystem() {
        if (!flags_) return;
        SDL_QuitSubSystem(flags_);
        // The last holder also lets go of what SDL keeps besides its subsystems.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
    SdlSubsystem(const SdlSubsystem&) = delete;
    SdlSubsystem& operator=(const SdlSubsystem&) = delete;

    bool ok() const { return flags_ != 0; }
    const std::string& error() const { return error_; }

private:
    Uint32 flags_;
    std::string error_;
};

}  // namespace platform::sdl
