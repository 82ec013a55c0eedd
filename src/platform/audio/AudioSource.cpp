/*
 * Ties one backend voice to a component's life: enabling may start it, while disabling, replaying
 * or destroying stops it.
 */
#include "platform/audio/AudioSource.h"

#include "platform/scene/SceneHost.h"

namespace platform {

// The voice id and play count keep their defaults, so destroying the copy cannot stop the
// original's voice.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf<AudioSource>(other),
      clip(other.clip),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      volume(other.volume) {}

AudioSource::~AudioSource() {
    if (voice_ && SceneHost::exists()) SceneHost::current().audio().stop(voice_);
}

void AudioSource::play() {
    ++playCount_;
    AudioBackend& audio = host().audio();
    if (voice_) audio.stop(voice_);
    voice_ = clip ? audio.play(clip, loop, volume) : 0;
}

void AudioSource::stop() {
    if (voice_) host().audio().stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const { return voice_ && host().audio().isPlaying(voice_); }

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

}  // namespace platform
