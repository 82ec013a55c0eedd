/*
 * Plays clips as voices on SDL2_mixer channels, through the library's table of functions. play()
 * gives out rising ids and starts the voice, leaves a loop waiting for update(), or without a
 * device keeps a silent entry. Starting goes through chunkFor(), which caches what convert()
 * makes, and freeChannel(). channelVoice_ holds the voice that last took each channel, so a voice
 * whose channel was reused counts as ended. Volume and pause set before the device opens are
 * stored and used later.
 */
#include "platform/sdl/SdlMixerAudioBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {
namespace {

// Out-of-range volumes are clamped before scaling; with MIX_MAX_VOLUME at 128, 0.5 gives 64 and
// 1.7 gives 128.
int mixerVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// The clips' own format: the game's sounds are all made mono at this rate.
constexpr int kMixRate = 44100;
constexpr int kMixChannels = 1;

}  // namespace

SdlMixerAudioBackend::SdlMixerAudioBackend(Log log) : log_(std::move(log)) {
    if (!log_) log_ = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

bool SdlMixerAudioBackend::ensureOpen() {
    if (tried_) return open_;
    // Set before the attempt, so a failed opening is neither retried nor logged again.
    tried_ = true;
    audio_ = std::make_unique<sdl::SdlSubsystem>(SDL_INIT_AUDIO);
    std::string error;
    if (!audio_->ok()) {
        error = audio_->error();
    } else if (mix_ = sdl::MixerLibrary::open(error); !mix_) {
        error = "no SDL2_mixer: " + error;
    } else if (mix_->openAudioDevice(kMixRate, AUDIO_S16SYS, kMixChannels, 1024, nullptr, 0) != 0) {
        error = SDL_GetError();
    } else if (!mix_->querySpec(&deviceRate_, &deviceFormat_, &deviceChannels_)) {
        error = SDL_GetError();
        // The device did open on this path, so it has to be closed before the subsystem is
        // released below.
        mix_->closeAudio();
    } else {
        open_ = true;
    }
    if (!open_) {
        log_("AUDIO: no sound device (" + error + "); the game plays silent");
        audio_.reset();
        // Loops asked for meanwhile go on silently, as any voice does without a device.
        for (auto& [id, voice] : voices_) voice.waitingFor = nullptr;
        return false;
    }
    mix_->allocateChannels(kFirstChannels);
    // Kept as long as the mixer's channel list, since channel numbers index it; 0 means no voice.
    channelVoice_.assign(kFirstChannels, 0);
    mix_->masterVolume(mixerVolume(master_));
    if (paused_) mix_->pause(-1);
    return true;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    if (!open_) return;
    // Halting comes first, so that nothing still reads the samples freed with chunks_. The chunks
    // go back through the mixer before it is closed.
    mix_->haltChannel(-1);
    chunks_.clear();
    mix_->closeAudio();
}

VoiceId SdlMixerAudioBackend::play(const AudioClipHandle& clip, bool loop, float volume) {
    const VoiceId id = ++next_;
    if (!clip) return id;  // a voice that has already ended
    // Voices that ended by themselves stay in voices_ until this sweep.
    forgetEnded();
    // A loop whose clip is still to be made waits without the device; anything else opens it.
    const bool waits = loop && !clip->ready() && !chunks_.contains(clip.get());
    if (!waits) ensureOpen();
    // Before the first attempt to open, a waiting loop passes this test and is queued below. After
    // a failed one it becomes a silent voice.
    if (tried_ && !open_) {
        // A 1.5 s clip asked for at tick 10000 ends at 11500; for a loop the time is ignored.
        voices_[id] = Voice{-1, loop, SDL_GetTicks64() + static_cast<Uint64>(clip->seconds() * 1000.0f), nullptr, volume};
        return id;
    }
    Voice voice{-1, loop, 0, nullptr, volume};
    if (waits) {
        // Made after this frame is shown (update() asks for it), started once it is there.
        voice.waitingFor = clip;
        voices_[id] = std::move(voice);
        return id;
    }
    // A voice that cannot start is not recorded, so its id reads as already ended.
    if (start(id, voice, clip)) voices_[id] = std::move(voice);
    return id;
}

bool SdlMixerAudioBackend::start(VoiceId id, Voice& voice, const AudioClipHandle& clip) {
    Mix_Chunk* chunk = chunkFor(clip);
    const int channel = chunk ? freeChannel() : -1;
    if (channel < 0) return false;
    // Set before playing, as the channel still has the volume of its previous voice.
    mix_->volume(channel, mixerVolume(voice.volume));
    if (mix_->playChannel(channel, chunk, voice.loop ? -1 : 0) < 0) return false;
    // A channel starts unpaused even after all were paused, so a voice begun during a pause needs
    // its own.
    if (paused_) mix_->pause(channel);
    channelVoice_[static_cast<std::size_t>(channel)] = id;
    voice.channel = channel;
    voice.waitingFor = nullptr;
    return true;
}

void SdlMixerAudioBackend::update() {
    if (!ensureOpen()) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& voice = it->second;
        if (!voice.waitingFor) {
            ++it;
            continue;
        }
        // A copy of the handle, because start() clears voice.waitingFor while using the clip by
        // reference.
        const AudioClipHandle clip = voice.waitingFor;
        clip->prepare();
        if (!clip->ready()) {
            ++it;
            continue;
        }
        if (start(it->first, voice, clip))
            ++it;
        else
            it = voices_.erase(it);
    }
}

void SdlMixerAudioBackend::stop(VoiceId voice) {
    const auto found = voices_.find(voice);
    if (found == voices_.end()) return;
    const int channel = found->second.channel;
    // The channel may have passed on: if voice 3 ended on channel 2 and voice 9 took it, stopping
    // 3 must not halt 9.
    if (channel >= 0 && channelVoice_[static_cast<std::size_t>(channel)] == voice) {
        mix_->haltChannel(channel);
        channelVoice_[static_cast<std::size_t>(channel)] = 0;
    }
    voices_.erase(found);
}

bool SdlMixerAudioBackend::isPlaying(VoiceId voice) const {
    const auto found = voices_.find(voice);
    if (found == voices_.end()) return false;
    const Voice& v = found->second;
    if (v.waitingFor) return true;
    if (v.channel < 0) return v.loop || SDL_GetTicks64() < v.endsAtMs;
    // The mixer also reports a paused channel as playing, so paused voices are not swept as ended.
    return channelVoice_[static_cast<std::size_t>(v.channel)] == voice && mix_->playing(v.channel) != 0;
}

void SdlMixerAudioBackend::setVolume(VoiceId voice, float volume) {
    // Keeps an ended voice from changing the volume of a channel that now belongs to another.
    if (!isPlaying(voice)) return;
    Voice& v = voices_.at(voice);
    // Stored for a waiting loop too, which start() then plays at this volume.
    v.volume = volume;
    if (v.channel >= 0) mix_->volume(v.channel, mixerVolume(volume));
}

void SdlMixerAudioBackend::pauseAll(bool paused) {
    paused_ = paused;
    if (!open_) return;
    if (paused)
        mix_->pause(-1);
    else
        mix_->resume(-1);
}

void SdlMixerAudioBackend::setMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    if (open_) mix_->masterVolume(mixerVolume(master_));
}

Mix_Chunk* SdlMixerAudioBackend::chunkFor(const AudioClipHandle& clip) {
    // Clips the game has let go (this cache holds the last handle) are freed once they are silent.
    std::erase_if(chunks_, [this](const auto& entry) {
        // The caller holds a handle to the clip being asked for, so its count is at least 2 and
        // its entry survives this sweep.
        return entry.second.clip.use_count() == 1 && !sounding(entry.second.chunk.get());
    });
    auto found = chunks_.find(clip.get());
    // The raw pointer works as a key because the entry holds the clip, so its address cannot be
    // reused. A failed conversion is cached as a null chunk, and not tried again while the entry
    // stays.
    if (found == chunks_.end()) found = chunks_.emplace(clip.get(), convert(clip)).first;
    return found->second.chunk.get();
}

SdlMixerAudioBackend::Chunk SdlMixerAudioBackend::convert(const AudioClipHandle& handle) {
    Chunk chunk;
    chunk.clip = handle;
    const AudioClip& clip = *handle;
    const AudioClip::Samples& samples = clip.samples();
    if (samples.empty() || clip.sampleRate() <= 0) {
        log_("AUDIO: clip '" + clip.name() + "' has no samples to play");
        return chunk;
    }
    // Only an exact match of rate, format and channels can play from the clip's own memory;
    // quickLoadRaw makes no copy.
    if (clip.sampleRate() == deviceRate_ && deviceFormat_ == AUDIO_S16SYS && deviceChannels_ == 1) {
        // The mixer only reads the samples, and the clip is held as long as the chunk.
        auto* bytes = reinterpret_cast<Uint8*>(const_cast<AudioClip::Sample*>(samples.data()));
        chunk.chunk = ChunkHandle(mix_->quickLoadRaw(bytes, static_cast<Uint32>(samples.size() * sizeof(AudioClip::Sample))),
                                  FreeChunk{mix_});
        if (!chunk.chunk) log_("AUDIO: clip '" + clip.name() + "' cannot be played (" + SDL_GetError() + ")");
        return chunk;
    }
    const std::unique_ptr<SDL_AudioStream, decltype(&SDL_FreeAudioStream)> stream(
        SDL_NewAudioStream(AUDIO_S16SYS, 1, clip.sampleRate(), deviceFormat_, static_cast<Uint8>(deviceChannels_),
                           deviceRate_),
        &SDL_FreeAudioStream);
    if (stream &&
        SDL_AudioStreamPut(stream.get(), samples.data(), static_cast<int>(samples.size() * sizeof(AudioClip::Sample))) == 0 &&
        SDL_AudioStreamFlush(stream.get()) == 0) {
        // The flush above makes the last held-back samples available, so this size covers the
        // whole clip.
        chunk.pcm.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream.get())));
        const int got = SDL_AudioStreamGet(stream.get(), chunk.pcm.data(), static_cast<int>(chunk.pcm.size()));
        // An error gives -1, taken here as 0 bytes; pcm is then empty and the chunk stays null.
        chunk.pcm.resize(static_cast<std::size_t>(std::max(got, 0)));
    }
    // The chunk points into pcm, whose buffer stays put when the Chunk is moved.
    if (!chunk.pcm.empty())
        chunk.chunk = ChunkHandle(mix_->quickLoadRaw(chunk.pcm.data(), static_cast<Uint32>(chunk.pcm.size())), FreeChunk{mix_});
    if (!chunk.chunk) log_("AUDIO: clip '" + clip.name() + "' cannot be converted (" + SDL_GetError() + ")");
    return chunk;
}

bool SdlMixerAudioBackend::sounding(const Mix_Chunk* chunk) const {
    if (!chunk) return false;
    // An argument of -1 only asks for the number of channels and changes nothing.
    const int channels = mix_->allocateChannels(-1);
    for (int i = 0; i < channels; ++i)
        if (mix_->playing(i) && mix_->getChunk(i) == chunk) return true;
    return false;
}

int SdlMixerAudioBackend::freeChannel() {
    int channel = mix_->groupAvailable(-1);
    const int count = mix_->allocateChannels(-1);
    if (channel < 0 && count < kMostChannels) {
        // Doubles the room, 32 channels to 64 for example, up to kMostChannels. With that many all
        // busy, -1 is returned and start() gives up.
        const int grown = std::min(count * 2, kMostChannels);
        mix_->allocateChannels(grown);
        channelVoice_.resize(static_cast<std::size_t>(grown), 0);
        channel = mix_->groupAvailable(-1);
    }
    return channel;
}

void SdlMixerAudioBackend::forgetEnded() {
    std::erase_if(voices_, [this](const auto& entry) { return !isPlaying(entry.first); });
}

}  // namespace platform
