#include "platform/audio/NullAudioBackend.h"

#include <algorithm>

namespace platform {

VoiceId NullAudioBackend::play(const AudioClipHandle& clip, bool loop, float volume) {
    const VoiceId id = ++next_;
    if (!clip) return id;  // nothing to play: a voice that has already ended
    // The record keeps the latest plays only, so a long headless run keeps its memory flat.
    if (played_.size() >= kPlayedLimit) played_.erase(played_.begin(), played_.begin() + kPlayedLimit / 2);
    played_.push_back(clip->name());
    // Ended voices are forgotten here, so a long run keeps its map small.
    std::erase_if(voices_, [this](const auto& entry) { return !isPlaying(entry.first); });
    voices_[id] = Voice{loop, now() + clip->seconds(), std::clamp(volume, 0.0f, 1.0f)};
    return id;
}

void NullAudioBackend::stop(VoiceId voice) { voices_.erase(voice); }

bool NullAudioBackend::isPlaying(VoiceId voice) const {
    const auto found = voices_.find(voice);
    if (found == voices_.end()) return false;
    return found->second.loop || (now_ && now() < found->second.endsAt);
}

void NullAudioBackend::setVolume(VoiceId voice, float volume) {
    if (const auto found = voices_.find(voice); found != voices_.end())
        found->second.volume = std::clamp(volume, 0.0f, 1.0f);
}

void NullAudioBackend::setMasterVolume(float volume) { master_ = std::clamp(volume, 0.0f, 1.0f); }

float NullAudioBackend::volume(VoiceId voice) const { return isPlaying(voice) ? voices_.at(voice).volume : 0.0f; }

int NullAudioBackend::playingCount() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [this](const auto& entry) { return isPlaying(entry.first); }));
}

}  // namespace platform
