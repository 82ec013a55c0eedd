// A sound clip: mono 16-bit samples at a sample rate. The samples are either given when the clip
// is made, or made later, once, by a function: on a worker thread after prepare(), or on the
// caller's thread by the first samples(). A clip nobody plays on a device is never made, so a run
// without sound synthesises nothing.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class AudioClip {
public:
    using Sample = std::int16_t;
    using Samples = std::vector<Sample>;
    using Maker = std::function<Samples()>;

    static constexpr float kFullScale = 32767.0f;

    AudioClip(std::string name, int sampleRate, Samples samples);
    // Made on demand; length is the number of samples make will give.
    AudioClip(std::string name, int sampleRate, std::size_t length, Maker make);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    std::size_t length() const { return length_; }
    float seconds() const {
        return sampleRate_ > 0 ? static_cast<float>(length_) / static_cast<float>(sampleRate_) : 0.0f;
    }

    // True once the samples are there; never waits.
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    // Starts making the samples on a worker thread, unless they are there or on their way.
    void prepare() const;
    // The samples: made here if nobody has started them, else waited for.
    const Samples& samples() const;

private:
    void make() const;  // with mutex_ held

    std::string name_;
    int sampleRate_;
    std::size_t length_;
    mutable std::mutex mutex_;
    mutable Maker make_;
    mutable Samples samples_;
    mutable std::atomic<bool> ready_{false};
    mutable std::shared_future<void> worker_;  // last, so it is waited for before the rest goes
};

using AudioClipHandle = std::shared_ptr<const AudioClip>;

}  // namespace platform
