/*
 * Sums voices into a float buffer block by block, scales each by its own and the master volume,
 * then saturates to 16 bits and copies the result to every channel. Voices are added and removed
 * by play() and stop(), while mix() advances their positions and drops the one-shots that ran out.
 * All of them share one vector, whose capacity only play() raises after construction.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {
namespace {

// Frames summed at a time on the stack, so mixing allocates nothing.
constexpr std::size_t kBlock = 256;

// Clamping comes before the cast because loud voices add up past 16 bits: two samples of 32767 sum
// to 65534 and come out as 32767 instead of wrapping.
AudioMixer::Sample saturate(float sum) {
    constexpr float kLow = std::numeric_limits<AudioMixer::Sample>::min();
    constexpr float kHigh = std::numeric_limits<AudioMixer::Sample>::max();
    return static_cast<AudioMixer::Sample>(std::lround(std::clamp(sum, kLow, kHigh)));
}

}  // namespace

AudioMixer::AudioMixer(std::size_t firstVoices, std::size_t mostVoices)
    : mostVoices_(std::max(mostVoices, firstVoices)) {
    voices_.reserve(firstVoices);
}

bool AudioMixer::play(Key key, std::span<const Sample> samples, float volume, bool loop) {
    if (samples.empty()) return false;
    if (voices_.size() == voices_.capacity()) {
        if (voices_.size() >= mostVoices_) return false;
        // With the default limits the room goes 16, 32, 64, 128, 256; the inner max lets a
        // capacity of 0 grow at all.
        voices_.reserve(std::min(std::max<std::size_t>(voices_.capacity() * 2, 1), mostVoices_));
    }
    // A key has at most one voice, so playing it again starts it from the beginning.
    stop(key);
    voices_.push_back(Voice{key, samples, 0, std::clamp(volume, 0.0f, 1.0f), loop, false});
    return true;
}

void AudioMixer::stop(Key key) {
    std::erase_if(voices_, [key](const Voice& voice) { return voice.key == key; });
}

bool AudioMixer::playing(Key key) const { return find(key) != nullptr; }

void AudioMixer::setVolume(Key key, float volume) {
    if (Voice* voice = find(key)) voice->volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixer::setMasterVolume(float volume) { master_ = std::clamp(volume, 0.0f, 1.0f); }

// Compares start addresses only, so pass the pointer to the first sample, not one into the middle.
bool AudioMixer::reads(const Sample* samples) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [samples](const Voice& voice) { return voice.samples.data() == samples; });
}

void AudioMixer::mix(Sample* out, std::size_t frames, int channels) {
    const std::size_t width = static_cast<std::size_t>(std::max(channels, 1));
    if (paused_ || voices_.empty()) {
        std::fill(out, out + frames * width, Sample{0});
        return;
    }
    float sum[kBlock];
    for (std::size_t done = 0; done < frames;) {
        const std::size_t block = std::min(kBlock, frames - done);
        std::fill(sum, sum + block, 0.0f);
        for (Voice& voice : voices_) add(voice, sum, block);
        for (std::size_t i = 0; i < block; ++i) std::fill_n(out + (done + i) * width, width, saturate(sum[i]));
        done += block;
    }
    // Erasing from a vector moves the rest down and never allocates.
    std::erase_if(voices_, [](const Voice& voice) { return voice.ended; });
}

// Copies in runs that end at the block's or the clip's end. A looping clip of 100 samples fills a
// block of 256 with runs of 100, 100 and 56 and resumes at 56; a one-shot leaves the rest of the
// block untouched. Empty samples would never advance a loop, which is why play() refuses them.
void AudioMixer::add(Voice& voice, float* sum, std::size_t frames) const {
    const float gain = voice.volume * master_;
    for (std::size_t i = 0; i < frames && !voice.ended;) {
        const std::size_t count = std::min(frames - i, voice.samples.size() - voice.position);
        const Sample* from = voice.samples.data() + voice.position;
        for (std::size_t k = 0; k < count; ++k) sum[i + k] += static_cast<float>(from[k]) * gain;
        i += count;
        voice.position += count;
        if (voice.position < voice.samples.size()) continue;
        if (voice.loop)
            voice.position = 0;
        else
            voice.ended = true;
    }
}

AudioMixer::Voice* AudioMixer::find(Key key) {
    const auto found =
        std::find_if(voices_.begin(), voices_.end(), [key](const Voice& voice) { return voice.key == key; });
    return found == voices_.end() ? nullptr : &*found;
}

const AudioMixer::Voice* AudioMixer::find(Key key) const {
    const auto found =
        std::find_if(voices_.begin(), voices_.end(), [key](const Voice& voice) { return voice.key == key; });
    return found == voices_.end() ? nullptr : &*found;
}

}  // namespace platform
