// Records the cues a level raises for its view, for as long as it lives.
#pragma once

#include <vector>

#include "GameCue.h"

namespace pearlsea_test {

class CueLog {
public:
    CueLog() { GameCue::OnCue.add(handler_); }
    ~CueLog() { GameCue::OnCue.remove(handler_); }
    CueLog(const CueLog&) = delete;
    CueLog& operator=(const CueLog&) = delete;

    std::vector<GameCue> of(GameCue::Kind kind) const {
        std::vector<GameCue> found;
        for (const GameCue& cue : cues_)
            if (cue.kind == kind) found.push_back(cue);
        return found;
    }
    const std::vector<GameCue>& all() const { return cues_; }
    // Whether a cue came with the object it is about.
    bool sawObject() const { return sawObject_; }

private:
    std::vector<GameCue> cues_;
    platform::Action<const GameCue&> handler_{[this](const GameCue& cue) {
        cues_.push_back(cue);
        cues_.back().object = nullptr;  // only valid while raised
        sawObject_ = sawObject_ || cue.object;
    }};
    bool sawObject_ = false;
};

}  // namespace pearlsea_test
