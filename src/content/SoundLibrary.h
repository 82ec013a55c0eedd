// Every sound clip and music track of the game, shared. Making the library synthesises nothing:
// each clip is made the first time a sound device wants its samples (see AudioClip).
#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"

namespace content {

enum class Sound { Click, Wrong, Damage, Tum, Bonus, Pearl, Victory, Defeat };

class SoundLibrary {
public:
    SoundLibrary();

    // The one library of the process, built on first use.
    static const SoundLibrary& shared();

    const platform::AudioClipHandle& clip(Sound sound) const;
    int musicTrackCount() const { return static_cast<int>(music_.size()); }
    // Any index is taken modulo musicTrackCount().
    const platform::AudioClipHandle& musicTrack(int index) const;

    const std::vector<platform::AudioClipHandle>& clips() const { return clips_; }
    const std::vector<platform::AudioClipHandle>& music() const { return music_; }

private:
    std::vector<platform::AudioClipHandle> clips_;  // in the order of Sound
    std::vector<platform::AudioClipHandle> music_;
};

}  // namespace content
