// Mixes voices of mono 16-bit samples, all at the output's rate, into an interleaved 16-bit buffer:
// each voice has a volume and may loop; a master volume scales them all and pausing writes silence
// and holds every voice where it is. The samples are read where they are (the owner keeps them
// alive while a voice plays them). Not thread-safe: the owner serialises mix() with every change
// (a device backend holds its device's lock).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

class AudioMixer {
public:
    using Key = std::uint64_t;
    using Sample = std::int16_t;

    // Room for firstVoices at once, grown (doubling) up to mostVoices when all are busy, so that
    // growing happens on the caller's thread and mix() never allocates.
    explicit AudioMixer(std::size_t firstVoices = 16, std::size_t mostVoices = 256);

    // False when the samples are empty or mostVoices already sound.
    bool play(Key key, std::span<const Sample> samples, float volume, bool loop);
    void stop(Key key);
    // False once stopped or, for a one-shot, once its last sample is mixed.
    bool playing(Key key) const;
    void setVolume(Key key, float volume);
    void setMasterVolume(float volume);
    void setPaused(bool paused) { paused_ = paused; }
    // Whether a voice still reads these samples (its owner may not free them yet).
    bool reads(const Sample* samples) const;
    std::size_t voiceRoom() const { return voices_.capacity(); }

    // Writes frames * channels samples, each voice's sample on every channel.
    void mix(Sample* out, std::size_t frames, int channels);

private:
    struct Voice {
        Key key;
        std::span<const Sample> samples;
        std::size_t position = 0;
        float volume = 1.0f;
        bool loop = false;
        bool ended = false;
    };

    void add(Voice& voice, float* sum, std::size_t frames) const;
    Voice* find(Key key);
    const Voice* find(Key key) const;

    std::size_t mostVoices_;
    std::vector<Voice> voices_;
    float master_ = 1.0f;
    bool paused_ = false;
};

}  // namespace platform
