// A mono sample buffer that sound effects and music are synthesised into: tones made of a few
// sine partials under an attack/decay/release envelope, filtered noise bursts and echoes. A
// looping buffer wraps everything that runs past its end back to the start, so a loop built
// from whole notes has no seam.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace content {

struct Partial {
    float ratio = 1.0f;  // of the tone's frequency
    float gain = 1.0f;
};

struct Tone {
    float start = 0.0f;         // seconds
    float duration = 0.2f;      // seconds, release included
    float frequency = 440.0f;   // Hz at the start
    float endFrequency = 0.0f;  // Hz at the end (a smooth glide); 0 keeps the start frequency
    float gain = 0.5f;
    float attack = 0.005f;      // seconds of rise from silence
    float decay = 0.0f;         // time constant of the exponential fall after the attack; 0 holds
    float release = 0.02f;      // seconds of fall to silence at the end
    float vibratoRate = 0.0f;   // Hz
    float vibratoDepth = 0.0f;  // semitones
    std::vector<Partial> partials{{1.0f, 1.0f}};
};

struct Noise {
    float start = 0.0f;
    float duration = 0.1f;
    float gain = 0.3f;
    float attack = 0.002f;
    float decay = 0.05f;
    float smoothing = 0.5f;  // 0 keeps the hiss, towards 1 a darker rumble
    std::uint32_t seed = 1;
};

class SoundBuffer {
public:
    static constexpr int defaultSampleRate = 44100;

    SoundBuffer(float seconds, bool looping, int sampleRate = defaultSampleRate);

    // The number of samples a buffer of these seconds holds.
    static std::size_t lengthFor(float seconds, int sampleRate = defaultSampleRate);
    // A clip made when first wanted: a buffer of these seconds, filled by fill (on whichever
    // thread makes it, so fill keeps to its own buffer).
    static platform::AudioClipHandle makeClip(std::string name, float seconds, bool looping,
                                              std::function<void(SoundBuffer&)> fill);

    std::size_t size() const { return samples_.size(); }
    int sampleRate() const { return sampleRate_; }
    float seconds() const { return static_cast<float>(samples_.size()) / sampleRate_; }
    const std::vector<float>& samples() const { return samples_; }

    void addTone(const Tone& tone);
    void addNoise(const Noise& noise);
    // Adds a delayed, quieter copy of what is in the buffer so far.
    void addEcho(float delaySeconds, float gain);
    // Ramps the very start and end to silence (for one-shot sounds).
    void fadeEdges(float inSeconds, float outSeconds);
    // Scales so that the loudest sample is at `peak`.
    void normalize(float peak);

    // 16-bit samples of what the buffer holds (clamped to full scale); the buffer is left empty.
    platform::AudioClip::Samples takeSamples();

private:
    void add(std::size_t index, float value);

    std::vector<float> samples_;
    int sampleRate_;
    bool looping_;
};

// MIDI note number to frequency in Hz (69 is A 440).
float noteFrequency(float midiNote);

}  // namespace content
