// Where audio sources play: a device backend (SDL's audio device, fed by AudioMixer) or the null
// backend of the headless runner and the tests, which plays to nowhere and remembers what was asked.
#pragma once

#include <cstdint>

#include "platform/audio/AudioClip.h"

namespace platform {

using VoiceId = std::uint64_t;  // 0 is never a voice

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual VoiceId play(const AudioClipHandle& clip, bool loop, float volume) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual bool isPlaying(VoiceId voice) const = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    // The application went to the background (or came back).
    virtual void pauseAll(bool paused) = 0;
    // 0 mutes everything, 1 is full volume.
    virtual void setMasterVolume(float volume) = 0;
    virtual float masterVolume() const = 0;
    // Once a frame, after it is shown: a device backend starts the loops whose clips have just
    // been made (a loop asked for before its clip is ready starts then; it counts as playing).
    virtual void update() {}
};

}  // namespace platform
