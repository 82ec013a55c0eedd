// The player's master volume switch: mute or unmute every sound at once, remembered in the
// preferences store under a key of the platform's own (the dot keeps it apart from game keys).
// It leaves the game's own sound settings alone.
#pragma once

namespace platform {

class SceneHost;

class MasterVolume {
public:
    static constexpr const char* kKey = "platform.muted";

    // Applies the stored choice to the host's audio (at start-up, and after a backend change).
    static void restore(SceneHost& host);
    // Flips mute, stores it, applies it; returns true when now muted.
    static bool toggle(SceneHost& host);
    static bool muted();
};

}  // namespace platform
