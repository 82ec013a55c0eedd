// SDL2_mixer, opened when the game first wants a sound device rather than with the program:
// linked in, the library and what it loads (synthesisers, codecs, sound servers) cost several
// milliseconds before main, on the way to the first frame.
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace platform::sdl {

struct MixerLibrary {
    // The process's one copy, opened at the first call (from any thread) and kept open; null
    // when it cannot be, with the reason in error.
    static const MixerLibrary* open(std::string& error);

    decltype(&::Mix_OpenAudioDevice) openAudioDevice = nullptr;
    decltype(&::Mix_QuerySpec) querySpec = nullptr;
    decltype(&::Mix_CloseAudio) closeAudio = nullptr;
    decltype(&::Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&::Mix_GroupAvailable) groupAvailable = nullptr;
    decltype(&::Mix_PlayChannel) playChannel = nullptr;
    decltype(&::Mix_HaltChannel) haltChannel = nullptr;
    decltype(&::Mix_Playing) playing = nullptr;
    decltype(&::Mix_GetChunk) getChunk = nullptr;
    decltype(&::Mix_Volume) volume = nullptr;
    decltype(&::Mix_MasterVolume) masterVolume = nullptr;
    decltype(&::Mix_Pause) pause = nullptr;
    decltype(&::Mix_Resume) resume = nullptr;
    decltype(&::Mix_QuickLoad_RAW) quickLoadRaw = nullptr;
    decltype(&::Mix_FreeChunk) freeChunk = nullptr;
};

// Frees a chunk through the library that made it.
struct FreeMixerChunk {
    const MixerLibrary* mix = nullptr;
    void operator()(Mix_Chunk* chunk) const {
        if (mix) mix->freeChunk(chunk);
    }
};

}  // namespace platform::sdl
