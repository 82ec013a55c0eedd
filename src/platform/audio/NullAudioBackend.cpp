/*
 * Imitates playback with a list of voices and a clock: nothing advances a voice, its end time is
 * fixed at play() and compared with the present time whenever someone asks. Ids grow by one per
 * play and erasing keeps the order, so lookups can use a binary search.
 */
#include "platform/audio/NullAudioBackend.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::size_t kVoiceRoom = 64;

}  // namespace

NullAudioBackend::NullAudioBackend(std::function<double()> now) : now_(std::move(now)) { voices_.reserve(kVoiceRoom); }

VoiceId NullAudioBackend::play(const AudioClipHandle& clip, bool loop, float volume) {
    // Counting starts at 1, which keeps 0 free to mean no voice.
    const VoiceId id = ++next_;
    if (!clip) return id;  // nothing to play: a voice that has already ended
    // The record keeps the latest plays only, so a long headless run keeps its memory flat.
    if (played_.size() >= kPlayedLimit) played_.erase(played_.begin(), played_.begin() + kPlayedLimit / 2);
    played_.push_back(clip->name());
    // Ended voices are forgotten here, so a long run keeps its list small.
    std::erase_if(voices_, [this](const Voice& voice) { return !sounds(voice); });
    // A clip of 22050 samples at 44100 per second, played at 10.0, ends at 10.5; a loop ignores
    // this time.
    voices_.push_back(Voice{id, loop, now() + clip->seconds(), std::clamp(volume, 0.0f, 1.0f)});
    return id;
}

void NullAudioBackend::stop(VoiceId voice) {
    if (const Voice* found = find(voice)) voices_.erase(voices_.begin() + (found - voices_.data()));
}

bool NullAudioBackend::sounds(const Voice& voice) const { return voice.loop || (now_ && now() < voice.endsAt); }

// The pointer leads into the vector and is good only until the next play() or stop().
const NullAudioBackend::Voice* NullAudioBackend::find(VoiceId voice) const {
    const auto found = std::lower_bound(voices_.begin(), voices_.end(), voice,
                                        [](const Voice& each, VoiceId wanted) { return each.id < wanted; });
    return found != voices_.end() && found->id == voice ? &*found : nullptr;
}

bool NullAudioBackend::isPlaying(VoiceId voice) const {
    const Voice* found = find(voice);
    return found && sounds(*found);
}

void NullAudioBackend::setVolume(VoiceId voice, float volume) {
    if (const Voice* found = find(voice))
        voices_[static_cast<std::size_t>(found - voices_.data())].volume = std::clamp(volume, 0.0f, 1.0f);
}

void NullAudioBackend::setMasterVolume(float volume) { master_ = std::clamp(volume, 0.0f, 1.0f); }

// An ended one-shot may still be listed until the next play, hence the second check.
float NullAudioBackend::volume(VoiceId voice) const {
    const Voice* found = find(voice);
    return found && sounds(*found) ? found->volume : 0.0f;
}

int NullAudioBackend::playingCount() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [this](const Voice& voice) { return sounds(voice); }));
}

}  // namespace platform
