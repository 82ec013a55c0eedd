// The audio backend of the headless runner and the tests: plays to nowhere but keeps its voices
// as a device would (a loop until stopped, a one-shot for its clip's length in game time) and
// writes down the names of the clips played.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace platform {

class NullAudioBackend final : public AudioBackend {
public:
    // now: the game time in seconds. Without it a one-shot ends as soon as it starts.
    explicit NullAudioBackend(std::function<double()> now = {});

    VoiceId play(const AudioClipHandle& clip, bool loop, float volume) override;
    void stop(VoiceId voice) override;
    bool isPlaying(VoiceId voice) const override;
    void setVolume(VoiceId voice, float volume) override;
    void pauseAll(bool paused) override { paused_ = paused; }
    void setMasterVolume(float volume) override;
    float masterVolume() const override { return master_; }

    bool paused() const { return paused_; }
    float volume(VoiceId voice) const;  // 0 for a voice that is not playing
    const std::vector<std::string>& playedClips() const { return played_; }
    void clearPlayedClips() { played_.clear(); }
    int playingCount() const;

private:
    struct Voice {
        VoiceId id = 0;
        bool loop = false;
        double endsAt = 0;
        float volume = 1;
    };

    double now() const { return now_ ? now_() : 0.0; }
    bool sounds(const Voice& voice) const;
    const Voice* find(VoiceId voice) const;

    std::function<double()> now_;
    // In id order (ids only grow); ended voices are dropped at the next play, so the room made
    // up front is reused and a play allocates nothing.
    std::vector<Voice> voices_;
    static constexpr std::size_t kPlayedLimit = 20000;
    std::vector<std::string> played_;
    VoiceId next_ = 0;
    float master_ = 1.0f;
    bool paused_ = false;
};

}  // namespace platform
