#include "platform/sdl/SdlAudioBackend.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

namespace platform {
namespace {

// The clips' own format: the game's sounds are all made mono at this rate.
constexpr int kMixRate = 44100;
constexpr int kMixChannels = 1;
constexpr Uint16 kBufferFrames = 1024;

// Without a sound card ALSA prints eight lines of its own while SDL looks for a device; the one
// line said below is enough. Its printer is set in the library SDL loads, for the search only.
class QuietAlsa {
public:
    QuietAlsa() {
#if defined(__linux__) && !defined(__ANDROID__)
        library_ = dlopen("libasound.so.2", RTLD_LAZY);
        if (library_) setHandler_ = reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler"));
        if (setHandler_) setHandler_(&ignore);
#endif
    }
    ~QuietAlsa() {
#if defined(__linux__) && !defined(__ANDROID__)
        if (setHandler_) setHandler_(nullptr);  // ALSA's own printer again
        if (library_) dlclose(library_);
#endif
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
#if defined(__linux__) && !defined(__ANDROID__)
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    static void ignore(const char*, int, const char*, int, const char*, ...) {}
    void* library_ = nullptr;
    SetHandler setHandler_ = nullptr;
#endif
};

}  // namespace

class SdlAudioBackend::Locked {
public:
    explicit Locked(SDL_AudioDeviceID device) : device_(device) {
        if (device_) SDL_LockAudioDevice(device_);
    }
    ~Locked() {
        if (device_) SDL_UnlockAudioDevice(device_);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    SDL_AudioDeviceID device_;
};

SdlAudioBackend::SdlAudioBackend(Log log) : log_(std::move(log)) {
    voices_.reserve(kMostChannels);
    if (!log_) log_ = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

SdlAudioBackend::~SdlAudioBackend() {
    // Closing waits for the mixing thread, so the clips can go after it.
    if (device_) SDL_CloseAudioDevice(device_);
}

void SdlAudioBackend::feed(void* self, Uint8* stream, int bytes) {
    auto& backend = *static_cast<SdlAudioBackend*>(self);
    const auto frame = static_cast<std::size_t>(backend.deviceChannels_) * sizeof(AudioMixer::Sample);
    backend.mixer_.mix(reinterpret_cast<AudioMixer::Sample*>(stream), static_cast<std::size_t>(bytes) / frame,
                       backend.deviceChannels_);
}

bool SdlAudioBackend::ensureOpen() {
    if (tried_) return device_ != 0;
    tried_ = true;
    const QuietAlsa quiet;
    auto audio = sdl::SdlSubsystem::open(SDL_INIT_AUDIO);
    std::string error;
    if (!audio) {
        error = audio.error();
    } else {
        audio_ = std::move(audio).value();
        SDL_AudioSpec wanted{};
        wanted.freq = kMixRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = kMixChannels;
        wanted.samples = kBufferFrames;
        wanted.callback = &SdlAudioBackend::feed;
        wanted.userdata = this;
        SDL_AudioSpec got{};
        // No changes allowed: SDL converts our mix to whatever the device takes.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
        if (!device_) error = SDL_GetError();
        deviceRate_ = got.freq;
        deviceChannels_ = got.channels;
    }
    if (!device_) {
        log_(LogLevel::warning, tag::audio, "no sound device (" + error + "); the game plays silent");
        audio_.reset();
        // Loops asked for meanwhile go on silently, as any voice does without a device.
        for (Playing& playing : voices_) playing.voice.waitingFor = nullptr;
        return false;
    }
    mixer_.setMasterVolume(master_);
    mixer_.setPaused(paused_);
    SDL_PauseAudioDevice(device_, paused_ ? 1 : 0);
    return true;
}

VoiceId SdlAudioBackend::play(const AudioClipHandle& clip, bool loop, float volume) {
    const VoiceId id = ++next_;
    if (!clip) return id;  // a voice that has already ended
    forgetEnded();
    // A loop whose clip is still to be made waits without the device; anything else opens it.
    const bool waits = loop && !clip->ready() && !clips_.contains(clip.get());
    if (!waits) ensureOpen();
    if (tried_ && !device_) {
        voices_.push_back(Playing{
            id,
            Voice{false, loop, SDL_GetTicks64() + static_cast<Uint64>(clip->seconds() * 1000.0f), nullptr, volume}});
        return id;
    }
    Voice voice{false, loop, 0, nullptr, volume};
    if (waits) {
        // Made after this frame is shown (update() asks for it), started once it is there.
        voice.waitingFor = clip;
        voices_.push_back(Playing{id, std::move(voice)});
        return id;
    }
    if (start(id, voice, clip)) voices_.push_back(Playing{id, std::move(voice)});
    return id;
}

bool SdlAudioBackend::start(VoiceId id, Voice& voice, const AudioClipHandle& clip) {
    const std::span<const AudioClip::Sample> samples = samplesFor(clip);
    if (samples.empty()) return false;
    const Locked lock(device_);
    if (!mixer_.play(id, samples, voice.volume, voice.loop)) return false;
    voice.mixed = true;
    voice.waitingFor = nullptr;
    return true;
}

void SdlAudioBackend::update() {
    if (!ensureOpen()) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& voice = it->voice;
        if (!voice.waitingFor) {
            ++it;
            continue;
        }
        const AudioClipHandle clip = voice.waitingFor;
        clip->prepare();
        if (!clip->ready()) {
            ++it;
            continue;
        }
        if (start(it->id, voice, clip))
            ++it;
        else
            it = voices_.erase(it);
    }
}

void SdlAudioBackend::stop(VoiceId voice) {
    Playing* found = find(voice);
    if (!found) return;
    if (found->voice.mixed) {
        const Locked lock(device_);
        mixer_.stop(voice);
    }
    voices_.erase(voices_.begin() + (found - voices_.data()));
}

bool SdlAudioBackend::playingNow(VoiceId id, const Voice& voice) const {
    if (voice.waitingFor) return true;
    if (!voice.mixed) return voice.loop || SDL_GetTicks64() < voice.endsAtMs;
    return mixer_.playing(id);
}

bool SdlAudioBackend::isPlaying(VoiceId voice) const {
    const Playing* found = find(voice);
    if (!found) return false;
    const Locked lock(device_);
    return playingNow(voice, found->voice);
}

void SdlAudioBackend::setVolume(VoiceId voice, float volume) {
    Playing* found = find(voice);
    if (!found) return;
    const Locked lock(device_);
    if (!playingNow(voice, found->voice)) return;
    found->voice.volume = volume;
    if (found->voice.mixed) mixer_.setVolume(voice, volume);
}

void SdlAudioBackend::pauseAll(bool paused) {
    paused_ = paused;
    if (!device_) return;
    {
        const Locked lock(device_);
        mixer_.setPaused(paused);
    }
    // Also stops SDL waking its thread while the game is in the background.
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudioBackend::setMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    if (!device_) return;
    const Locked lock(device_);
    mixer_.setMasterVolume(master_);
}

int SdlAudioBackend::channelCount() {
    if (!ensureOpen()) return 0;
    const Locked lock(device_);
    return static_cast<int>(mixer_.voiceRoom());
}

std::span<const AudioClip::Sample> SdlAudioBackend::samplesFor(const AudioClipHandle& clip) {
    {
        // Clips the game has let go (this cache holds the last handle) are freed once they are
        // silent.
        const Locked lock(device_);
        std::erase_if(clips_, [this](const auto& entry) {
            return entry.second.clip.use_count() == 1 && !mixer_.reads(entry.second.samples.data());
        });
    }
    auto found = clips_.find(clip.get());
    if (found == clips_.end()) found = clips_.emplace(clip.get(), convert(clip)).first;
    return found->second.samples;
}

SdlAudioBackend::Clip SdlAudioBackend::convert(const AudioClipHandle& handle) const {
    Clip made;
    made.clip = handle;
    const AudioClip& clip = *handle;
    const AudioClip::Samples& samples = clip.samples();
    if (samples.empty() || clip.sampleRate() <= 0) {
        log_(LogLevel::warning, tag::audio, "clip '" + clip.name() + "' has no samples to play");
        return made;
    }
    if (clip.sampleRate() == deviceRate_) {
        // The mixer only reads the samples, and the clip is held as long as the cache entry.
        made.samples = samples;
        return made;
    }
    const std::unique_ptr<SDL_AudioStream, decltype(&SDL_FreeAudioStream)> stream(
        SDL_NewAudioStream(AUDIO_S16SYS, 1, clip.sampleRate(), AUDIO_S16SYS, 1, deviceRate_), &SDL_FreeAudioStream);
    const int bytes = static_cast<int>(samples.size() * sizeof(AudioClip::Sample));
    if (stream && SDL_AudioStreamPut(stream.get(), samples.data(), bytes) == 0 &&
        SDL_AudioStreamFlush(stream.get()) == 0) {
        made.converted.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream.get())) /
                              sizeof(AudioClip::Sample));
        const int got = SDL_AudioStreamGet(stream.get(), made.converted.data(),
                                           static_cast<int>(made.converted.size() * sizeof(AudioClip::Sample)));
        made.converted.resize(static_cast<std::size_t>(std::max(got, 0)) / sizeof(AudioClip::Sample));
    }
    // The span points into converted, whose buffer stays put when the Clip is moved.
    made.samples = made.converted;
    if (made.samples.empty())
        log_(LogLevel::warning, tag::audio, "clip '" + clip.name() + "' cannot be converted (" + SDL_GetError() + ")");
    return made;
}

void SdlAudioBackend::forgetEnded() {
    const Locked lock(device_);
    std::erase_if(voices_, [this](const Playing& playing) { return !playingNow(playing.id, playing.voice); });
}

SdlAudioBackend::Playing* SdlAudioBackend::find(VoiceId id) {
    return const_cast<Playing*>(std::as_const(*this).find(id));
}

const SdlAudioBackend::Playing* SdlAudioBackend::find(VoiceId id) const {
    const auto found = std::lower_bound(voices_.begin(), voices_.end(), id,
                                        [](const Playing& playing, VoiceId wanted) { return playing.id < wanted; });
    return found != voices_.end() && found->id == id ? &*found : nullptr;
}

}  // namespace platform
