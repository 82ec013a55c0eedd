/*
 * Synthesises sound by summing layers into one float buffer and turning the result into 16-bit
 * samples at the end. Tones, noise and echoes all go through add(), which alone decides what
 * happens past the end: a looping buffer wraps, a one-shot drops the sample. Order matters, since
 * an echo repeats only what was added before it, and fades and normalising act on what is there
 * when they are called. makeClip() packs the whole sequence into a callback for the clip, and
 * takeSamples() closes it by emptying the buffer.
 */
#include "content/SoundBuffer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/Rng.h"

namespace content {
namespace {

// Must stay 2^12 to match the 12 index bits of a phase. The arrays hold one entry more, so that
// interpolating from entry 4095 can read entry 4096.
constexpr int tableSize = 4096;

// One sine cycle; read with linear interpolation it is accurate to about 3e-7.
const std::array<float, tableSize + 1>& sineTable() {
    // A local static is built once even when several threads ask for it together, which matters
    // because clips may be made on different threads.
    static const std::array<float, tableSize + 1> table = [] {
        std::array<float, tableSize + 1> t{};
        for (int i = 0; i <= tableSize; ++i)
            t[i] = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * i / tableSize));
        return t;
    }();
    return table;
}

// Phases are 32-bit fixed point (a full cycle is 2^32, so they wrap by themselves): the top 12
// bits index the table, the rest interpolate.
constexpr double cycle = 4294967296.0;
constexpr int fractionBits = 20;

// A phase of 2^30, a quarter cycle, gives index 1024 and fraction 0, so the result is the table's
// peak of 1.
float sineAt(const std::array<float, tableSize + 1>& table, std::uint32_t phase) {
    const std::uint32_t index = phase >> fractionBits;
    const float fraction = static_cast<float>(phase & ((1u << fractionBits) - 1u)) * (1.0f / (1u << fractionBits));
    return table[index] + (table[index + 1] - table[index]) * fraction;
}

}  // namespace

float noteFrequency(float midiNote) { return 440.0f * std::pow(2.0f, (midiNote - 69.0f) / 12.0f); }

SoundBuffer::SoundBuffer(float seconds, bool looping, int sampleRate)
    : samples_(lengthFor(seconds, sampleRate), 0.0f), sampleRate_(sampleRate), looping_(looping) {}

std::size_t SoundBuffer::lengthFor(float seconds, int sampleRate) {
    // Negative lengths count as zero, and adding 0.5 rounds to the nearest sample: 0.07 s at 44100
    // Hz gives 3087.
    return static_cast<std::size_t>(std::max(0.0f, seconds) * static_cast<float>(sampleRate) + 0.5f);
}

platform::AudioClipHandle SoundBuffer::makeClip(std::string name, float seconds, bool looping,
                                                std::function<void(SoundBuffer&)> fill) {
    // The length is announced before any sample exists. It comes from the same lengthFor() and
    // default rate that the buffer uses later, so the two agree.
    return std::make_shared<const platform::AudioClip>(std::move(name), defaultSampleRate, lengthFor(seconds),
                                                       [seconds, looping, fill = std::move(fill)] {
                                                           SoundBuffer buffer(seconds, looping);
                                                           fill(buffer);
                                                           return buffer.takeSamples();
                                                       });
}

void SoundBuffer::add(std::size_t index, float value) {
    // Also guards the modulo below against a division by zero.
    if (samples_.empty()) return;
    if (index < samples_.size())
        samples_[index] += value;
    else if (looping_)
        samples_[index % samples_.size()] += value;
}

void SoundBuffer::addTone(const Tone& tone) {
    const auto& table = sineTable();
    const double rate = sampleRate_;
    const auto begin = static_cast<std::size_t>(std::max(0.0f, tone.start) * sampleRate_ + 0.5f);
    const auto count = static_cast<std::size_t>(std::max(0.0f, tone.duration) * sampleRate_);
    // A single sample would make count - 1 zero, which the glide divides by.
    if (count < 2) return;
    const double endFrequency = tone.endFrequency > 0.0f ? tone.endFrequency : tone.frequency;
    // The glide is even in pitch, not in Hz: each sample multiplies the frequency by the same
    // factor. From 420 to 110 Hz the halfway point is about 215 Hz, not 265. Both frequencies must
    // be above zero for the logarithm.
    const double glidePerSample = std::log(endFrequency / tone.frequency) / static_cast<double>(count - 1);
    // At least one sample, so the envelope never divides by zero and still starts at 0.
    const double attackSamples = std::max(1.0, tone.attack * rate);
    const double releaseSamples = std::max(1.0, tone.release * rate);
    const double decaySamples = tone.decay > 0.0f ? tone.decay * rate : 0.0;
    // The first and the last sample are silent: a tone never starts or stops with a click.
    const auto envelopeAt = [&](std::size_t i) {
        const double at = static_cast<double>(i);
        double e =
            std::min(1.0, at / attackSamples) * std::min(1.0, static_cast<double>(count - 1 - i) / releaseSamples);
        // The fall starts only where the attack ends; one decay time later the level is down to
        // about 37%.
        if (decaySamples > 0.0 && at > attackSamples) e *= std::exp(-(at - attackSamples) / decaySamples);
        return static_cast<float>(e);
    };

    // Pitch and envelope move slowly: they are worked out once per block of samples (the envelope
    // is interpolated within it), leaving the inner loop to the oscillators.
    constexpr std::size_t block = 64;
    std::array<float, block> mix{};
    // Each partial keeps its phase from block to block, so the wave runs on without a jump when
    // the frequency changes.
    std::vector<std::uint32_t> phases(tone.partials.size(), 0u);
    for (std::size_t first = 0; first < count; first += block) {
        const std::size_t n = std::min(block, count - first);
        // One pitch serves the whole block, taken at its middle; the last block may be shorter
        // than 64.
        const double middle = static_cast<double>(first) + 0.5 * static_cast<double>(n - 1);
        double frequency = tone.frequency * std::exp(glidePerSample * middle);
        if (tone.vibratoDepth > 0.0f)
            frequency *= std::exp2(tone.vibratoDepth / 12.0 *
                                   std::sin(2.0 * 3.14159265358979 * tone.vibratoRate * middle / rate));
        mix.fill(0.0f);
        for (std::size_t p = 0; p < tone.partials.size(); ++p) {
            // The phase advance per sample, in 2^32nds of a cycle: 440 Hz at 44100 Hz is about
            // 42.85 million.
            const double step = frequency * tone.partials[p].ratio * (cycle / rate);
            // Such a partial would fold back as a false lower tone. The test also keeps the step
            // small enough for the 32-bit cast.
            if (step >= cycle * 0.5) continue;  // above Nyquist
            const auto increment = static_cast<std::uint32_t>(step);
            const float gain = tone.partials[p].gain;
            std::uint32_t phase = phases[p];
            for (std::size_t k = 0; k < n; ++k) {
                mix[k] += gain * sineAt(table, phase);
                phase += increment;
            }
            phases[p] = phase;
        }
        const float from = envelopeAt(first), to = envelopeAt(first + n - 1);
        // A block of one sample has no slope, and n - 1 would be a zero divisor.
        const float slope = n > 1 ? (to - from) / static_cast<float>(n - 1) : 0.0f;
        for (std::size_t k = 0; k < n; ++k)
            add(begin + first + k, tone.gain * (from + slope * static_cast<float>(k)) * mix[k]);
    }
}

void SoundBuffer::addNoise(const Noise& noise) {
    // Each call starts its own generator from the seed, so the same Noise always adds the same
    // burst.
    Rng rng(noise.seed);
    const float rate = static_cast<float>(sampleRate_);
    const auto begin = static_cast<std::size_t>(std::max(0.0f, noise.start) * rate + 0.5f);
    const auto count = static_cast<std::size_t>(std::max(0.0f, noise.duration) * rate);
    const auto attackSamples = std::max<std::size_t>(1, static_cast<std::size_t>(noise.attack * rate));
    // The exponential fall as a factor per sample: after decay seconds the product reaches 1/e. A
    // factor of 1 holds the level.
    const float decayStep = noise.decay > 0.0f ? std::exp(-1.0f / (noise.decay * rate)) : 1.0f;
    // The closing fade lasts about 10 ms but at most a quarter of the burst: 0.012 s is 529
    // samples, so it gets 132. The outer max covers bursts under four samples, whose quarter is 0.
    const auto releaseSamples =
        std::max<std::size_t>(1, std::min<std::size_t>(count / 4, static_cast<std::size_t>(0.01f * rate)));
    float filtered = 0.0f, fall = 1.0f;
    for (std::size_t i = 0; i < count; ++i) {
        // A one-pole low-pass: the value moves only part of the way to each new random number, 15%
        // at a smoothing of 0.85.
        filtered += (1.0f - noise.smoothing) * (rng.range(-1.0f, 1.0f) - filtered);
        float envelope = std::min(1.0f, static_cast<float>(i) / attackSamples);
        envelope *= std::min(1.0f, static_cast<float>(count - 1 - i) / releaseSamples);
        if (i >= attackSamples) fall *= decayStep;
        add(begin + i, noise.gain * envelope * fall * filtered);
    }
}

// In place, last sample first: each sample is read before the echo reaches it. Only a loop's
// first delay's worth, which the tail's echo wraps onto, is kept dry aside (a copy of a whole
// track was the biggest block its making held).
void SoundBuffer::addEcho(float delaySeconds, float gain) {
    const auto delay = static_cast<std::size_t>(delaySeconds * sampleRate_);
    const std::size_t count = samples_.size();
    if (delay == 0 || count == 0) return;
    if (delay >= count) {  // the echo wraps more than once: each sample's source may be wet already
        // A full copy, because an echo here may land on a sample that has not been read yet.
        const std::vector<float> dry = samples_;
        for (std::size_t i = 0; i < count; ++i) add(i + delay, gain * dry[i]);
        return;
    }
    const std::vector<float> head(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(delay));
    // With 10 looping samples and a delay of 3, sample 9 echoes onto sample 2 before sample 2 has
    // its turn, so sample 2 is read from head. Going upwards instead would echo the echoes.
    for (std::size_t i = count; i-- > 0;) add(i + delay, gain * (i < delay ? head[i] : samples_[i]));
}

void SoundBuffer::fadeEdges(float inSeconds, float outSeconds) {
    if (samples_.empty()) return;
    // At least one sample, so the edge itself becomes 0, and at most the whole buffer. In a short
    // buffer the two ramps overlap and multiply.
    const auto in =
        std::min(samples_.size(), std::max<std::size_t>(1, static_cast<std::size_t>(inSeconds * sampleRate_)));
    const auto out =
        std::min(samples_.size(), std::max<std::size_t>(1, static_cast<std::size_t>(outSeconds * sampleRate_)));
    for (std::size_t i = 0; i < in; ++i) samples_[i] *= static_cast<float>(i) / in;
    for (std::size_t i = 0; i < out; ++i) samples_[samples_.size() - 1 - i] *= static_cast<float>(i) / out;
}

void SoundBuffer::normalize(float peak) {
    float loudest = 0.0f;
    for (const float s : samples_) loudest = std::max(loudest, std::abs(s));
    // A silent buffer stays as it is, since there is no peak to scale from.
    if (loudest <= 0.0f) return;
    const float scale = peak / loudest;
    for (float& s : samples_) s *= scale;
}

platform::AudioClip::Samples SoundBuffer::takeSamples() {
    platform::AudioClip::Samples out(samples_.size());
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        // Infinities and NaN become silence, because they have no meaningful 16-bit value.
        const float s = std::isfinite(samples_[i]) ? std::clamp(samples_[i], -1.0f, 1.0f) : 0.0f;
        out[i] = static_cast<platform::AudioClip::Sample>(std::lround(s * platform::AudioClip::kFullScale));
    }
    samples_.clear();
    // clear() alone may keep the memory allocated; this asks for it to be released.
    samples_.shrink_to_fit();
    return out;
}

}  // namespace content
