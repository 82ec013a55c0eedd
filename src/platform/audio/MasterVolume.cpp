/*
 * Keeps the mute switch in the preferences and passes it to the host's audio as volume 0 or 1.
 */
#include "platform/audio/MasterVolume.h"

#include "platform/audio/AudioBackend.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/scene/SceneHost.h"

namespace platform {

bool MasterVolume::muted() { return PlayerPrefs::getInt(kKey, 0) == 1; }

void MasterVolume::restore(SceneHost& host) { host.audio().setMasterVolume(muted() ? 0.0f : 1.0f); }

bool MasterVolume::toggle(SceneHost& host) {
    const bool nowMuted = !muted();
    // Stored first, because restore() reads the choice back from the preferences.
    PlayerPrefs::setInt(kKey, nowMuted ? 1 : 0);
    restore(host);
    return nowMuted;
}

}  // namespace platform
