// The audio backend on SDL's own sound device, mixed by AudioMixer in the clips' own format (mono
// 16-bit at 44.1 kHz; SDL converts the mix for the device), so a clip plays from its own samples
// with no copy; a clip of another rate is converted once. A clip is held while it is cached and
// freed once the game has let go of it and it is silent. Voices are added to the mixer's room
// (16 at first, grown up to 256 when all are busy). A one-shot whose clip is not made yet is made
// at once (they are short); a loop (music, long) is made on a worker thread and starts on the first
// update() after it is ready, so start-up never waits for the music. With no device it says so once
// and plays silently, keeping its voices as if they sounded (a one-shot for its clip's length). The
// device is opened when first needed: at the first update(), which the game calls after its first
// frame is shown, or at a sound that can play at once.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/LogSink.h"
#include "platform/sdl/SdlSubsystem.h"

namespace platform {

class SdlAudioBackend final : public AudioBackend {
public:
    using Log = LogSink;

    explicit SdlAudioBackend(Log log = {});
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    VoiceId play(const AudioClipHandle& clip, bool loop, float volume) override;
    void stop(VoiceId voice) override;
    bool isPlaying(VoiceId voice) const override;
    void setVolume(VoiceId voice, float volume) override;
    void pauseAll(bool paused) override;
    void setMasterVolume(float volume) override;
    float masterVolume() const override { return master_; }
    void update() override;

    // Both open the device if it is not yet.
    bool silent() { return !ensureOpen(); }
    // How many voices can sound at once before the mixer makes more room.
    int channelCount();
    std::size_t cachedClipCount() const { return clips_.size(); }

    static constexpr int kFirstChannels = 16;
    static constexpr int kMostChannels = 256;

private:
    struct Clip {
        AudioClipHandle clip;                        // held, as the samples may be the clip's own
        AudioClip::Samples converted;                // a copy at the device's rate, when the clip's differs
        std::span<const AudioClip::Sample> samples;  // empty: cannot play
    };
    struct Voice {
        bool mixed = false;  // on the mixer (false when silent or waiting)
        bool loop = false;
        Uint64 endsAtMs = 0;         // silent one-shots
        AudioClipHandle waitingFor;  // a loop whose clip is still being made
        float volume = 1.0f;
    };
    // Holds the device's lock (the mixing thread waits) for as long as it lives.
    class Locked;

    static void feed(void* self, Uint8* stream, int bytes);
    bool ensureOpen();  // false: no device (said once)
    bool start(VoiceId id, Voice& voice, const AudioClipHandle& clip);
    std::span<const AudioClip::Sample> samplesFor(const AudioClipHandle& clip);
    Clip convert(const AudioClipHandle& clip) const;
    struct Playing {
        VoiceId id;
        Voice voice;
    };
    bool playingNow(VoiceId id, const Voice& voice) const;  // with the lock held
    void forgetEnded();
    Playing* find(VoiceId id);
    const Playing* find(VoiceId id) const;

    Log log_;
    std::unique_ptr<sdl::SdlSubsystem> audio_;
    SDL_AudioDeviceID device_ = 0;
    bool tried_ = false;
    int deviceRate_ = 0;
    int deviceChannels_ = 0;
    AudioMixer mixer_{kFirstChannels, kMostChannels};  // touched by feed() on SDL's thread
    std::unordered_map<const AudioClip*, Clip> clips_;
    // In id order (ids only grow), with room for the mixer's most voices made up front, so a
    // play allocates nothing.
    std::vector<Playing> voices_;
    VoiceId next_ = 0;
    float master_ = 1.0f;
    bool paused_ = false;
};

}  // namespace platform
