// An audio source on a scene object: a clip, played once or looped, stopped. Headless (and with no
// device) it plays to nowhere; the plays are still counted, so tests can see what sounded.
#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/scene/Component.h"

namespace platform {

class AudioSource : public ComponentOf<AudioSource> {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);  // settings only: a copy is silent until played
    ~AudioSource() override;

    AudioClipHandle clip;
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1.0f;

    void play();
    void stop();
    bool isPlaying() const;
    int playCount() const { return playCount_; }

    void onEnable() override;
    void onDisable() override;

private:
    VoiceId voice_ = 0;
    int playCount_ = 0;
};

}  // namespace platform
