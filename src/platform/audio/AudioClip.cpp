/*
 * Holds samples that may be computed lazily, with ready_ as the gate: the samples are written
 * before its release store, so a reader whose acquire load sees true may read them without the
 * lock. Until then mutex_ decides who runs the maker, prepare() or samples().
 */
#include "platform/audio/AudioClip.h"

namespace platform {

AudioClip::AudioClip(std::string name, int sampleRate, Samples samples)
    : name_(std::move(name)), sampleRate_(sampleRate), length_(samples.size()), samples_(std::move(samples)) {
    ready_.store(true, std::memory_order_release);
}

AudioClip::AudioClip(std::string name, int sampleRate, std::size_t length, Maker make)
    : name_(std::move(name)), sampleRate_(sampleRate), length_(length), make_(std::move(make)) {
    if (!make_) ready_.store(true, std::memory_order_release);
}

AudioClip::~AudioClip() {
    if (worker_.valid()) worker_.wait();
}

void AudioClip::make() const {
    samples_ = make_();
    make_ = nullptr;
    ready_.store(true, std::memory_order_release);
}

void AudioClip::prepare() const {
    std::lock_guard lock(mutex_);
    if (ready() || worker_.valid()) return;
    worker_ = std::async(std::launch::async, [this] {
                  std::lock_guard workerLock(mutex_);
                  make();
              }).share();
}

const AudioClip::Samples& AudioClip::samples() const {
    if (ready()) return samples_;
    std::shared_future<void> worker;
    {
        std::lock_guard lock(mutex_);
        if (!ready() && !worker_.valid()) make();
        worker = worker_;
    }
    // Waits with mutex_ released, because the worker needs that mutex to make the samples; waiting
    // under it would deadlock.
    if (worker.valid()) worker.wait();
    return samples_;
}

}  // namespace platform
