// One SDL subsystem (video, audio) held open for as long as the object lives. SDL counts the
// holders, so a window and the audio backend may each hold theirs.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/core/Result.h"

namespace platform::sdl {

class SdlSubsystem {
public:
    // Fails with SDL's reason when the subsystem cannot be started.
    static Result<std::unique_ptr<SdlSubsystem>> open(Uint32 flags) {
        if (SDL_InitSubSystem(flags) != 0) return fail(std::string(SDL_GetError()));
        return std::unique_ptr<SdlSubsystem>(new SdlSubsystem(flags));
    }
    ~SdlSubsystem() {
        SDL_QuitSubSystem(flags_);
        // The last holder also lets go of what SDL keeps besides its subsystems.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
    SdlSubsystem(const SdlSubsystem&) = delete;
    SdlSubsystem& operator=(const SdlSubsystem&) = delete;

private:
    explicit SdlSubsystem(Uint32 flags) : flags_(flags) {}
    Uint32 flags_;
};

}  // namespace platform::sdl
