/*
 * Loads SDL2_mixer at run time and hands out its functions as a table of pointers. The first
 * open() runs load(), which resolves the symbols through find() and yields either a full table or
 * a reason. That outcome stays in a static, so later calls get the same answer, a failure
 * included.
 */
#include "platform/sdl/MixerLibrary.h"

#include <dlfcn.h>

#include <optional>

namespace platform::sdl {
namespace {

struct Opened {
    std::optional<MixerLibrary> library;
    std::string error;
};

template <class Function>
bool find(void* handle, const char* name, Function& into, std::string& missing) {
    into = reinterpret_cast<Function>(dlsym(handle, name));
    // Only the first absent name is kept for the message; the lookups after it still run.
    if (!into && missing.empty()) missing = name;
    return into != nullptr;
}

Opened load() {
    // Kept open for the life of the process, like any library linked in.
    void* handle = dlopen(PEARLSEA_MIXER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        return {std::nullopt, why ? why : "cannot open " PEARLSEA_MIXER_LIBRARY};
    }
    MixerLibrary mix;
    std::string missing;
    find(handle, "Mix_OpenAudioDevice", mix.openAudioDevice, missing);
    find(handle, "Mix_QuerySpec", mix.querySpec, missing);
    find(handle, "Mix_CloseAudio", mix.closeAudio, missing);
    find(handle, "Mix_AllocateChannels", mix.allocateChannels, missing);
    find(handle, "Mix_GroupAvailable", mix.groupAvailable, missing);
    find(handle, "Mix_PlayChannel", mix.playChannel, missing);
    find(handle, "Mix_HaltChannel", mix.haltChannel, missing);
    find(handle, "Mix_Playing", mix.playing, missing);
    find(handle, "Mix_GetChunk", mix.getChunk, missing);
    find(handle, "Mix_Volume", mix.volume, missing);
    find(handle, "Mix_MasterVolume", mix.masterVolume, missing);
    find(handle, "Mix_Pause", mix.pause, missing);
    find(handle, "Mix_Resume", mix.resume, missing);
    find(handle, "Mix_QuickLoad_RAW", mix.quickLoadRaw, missing);
    find(handle, "Mix_FreeChunk", mix.freeChunk, missing);
    // One absent function rejects the whole table, so callers can use its pointers without testing
    // them.
    if (!missing.empty()) return {std::nullopt, std::string(PEARLSEA_MIXER_LIBRARY " has no ") + missing};
    return {mix, ""};
}

}  // namespace

const MixerLibrary* MixerLibrary::open(std::string& error) {
    // The language runs this initialiser once, and threads arriving meanwhile wait for it.
    static const Opened opened = load();
    error = opened.error;
    return opened.library ? &*opened.library : nullptr;
}

}  // namespace platform::sdl
