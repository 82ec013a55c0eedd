// The audio backend on a sound device, through SDL2_mixer: the mixer runs in the clips' own
// format (mono 16-bit at 44.1 kHz; SDL converts the mix for the device), so a clip plays from its
// own samples with no copy; a clip of another rate is converted once. A clip is held while it is
// cached and freed once the game has let go of it and it is silent. Each voice plays on a mixer
// channel, and channels are added when all are busy. A one-shot whose clip is not made yet is
// made at once (they are short); a loop (music, long) is made on a worker thread and starts on
// the first update() after it is ready, so start-up never waits for the music. With no device it says so once and plays
// silently, keeping its voices as if they sounded (a one-shot for its clip's length). The device
// (and SDL2_mixer itself, see MixerLibrary) is opened when first needed: at the first update(),
// which the game calls after its first frame is shown, or at a sound that can play at once.
#pragma once

#include <SDL_mixer.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/sdl/MixerLibrary.h"
#include "platform/sdl/SdlSubsystem.h"

namespace platform {

class SdlMixerAudioBackend final : public AudioBackend {
public:
    using Log = std::function<void(const std::string&)>;

    explicit SdlMixerAudioBackend(Log log = {});
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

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
    int channelCount() { return ensureOpen() ? mix_->allocateChannels(-1) : 0; }
    std::size_t cachedClipCount() const { return chunks_.size(); }

    static constexpr int kFirstChannels = 16;
    static constexpr int kMostChannels = 256;

private:
    using FreeChunk = sdl::FreeMixerChunk;
    using ChunkHandle = std::unique_ptr<Mix_Chunk, FreeChunk>;
    struct Chunk {
        AudioClipHandle clip;    // held, as the chunk may point into its samples
        std::vector<Uint8> pcm;  // a converted copy, when the clip's own format is not the mixer's
        ChunkHandle chunk;       // null: cannot play
    };
    struct Voice {
        int channel = -1;  // -1 when silent or waiting
        bool loop = false;
        Uint64 endsAtMs = 0;  // silent one-shots
        AudioClipHandle waitingFor;  // a loop whose clip is still being made
        float volume = 1.0f;
    };

    bool ensureOpen();  // false: no device (said once)
    bool start(VoiceId id, Voice& voice, const AudioClipHandle& clip);
    Mix_Chunk* chunkFor(const AudioClipHandle& clip);
    Chunk convert(const AudioClipHandle& clip);
    bool sounding(const Mix_Chunk* chunk) const;
    int freeChannel();
    void forgetEnded();

    Log log_;
    const sdl::MixerLibrary* mix_ = nullptr;
    std::unique_ptr<sdl::SdlSubsystem> audio_;
    bool tried_ = false;
    bool open_ = false;
    int deviceRate_ = 0;
    Uint16 deviceFormat_ = 0;
    int deviceChannels_ = 0;
    std::unordered_map<const AudioClip*, Chunk> chunks_;
    std::map<VoiceId, Voice> voices_;
    std::vector<VoiceId> channelVoice_;  // the voice each channel last played
    VoiceId next_ = 0;
    float master_ = 1.0f;
    bool paused_ = false;
};

}  // namespace platform
