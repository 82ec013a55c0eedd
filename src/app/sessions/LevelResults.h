// --results FILE: one JSON line per level played, for balance reports. At a level's start it
// notes the level's parameters as the game's own level table and formula gave them (target, time,
// health); at its result the outcome (won, seconds, health and pearls left) and what happened on
// the way, as the level's cues told it: hits taken, health lost and gained, the power-ups taken and when,
// the time to the first pearl and the pearls still short. It only reads and listens.
#pragma once

#include <string>
#include <vector>

#include "GameCue.h"
#include "app/sessions/OutputFile.h"
#include "platform/hook/Action.h"

namespace platform {
class Engine;
}

namespace app {

class LevelResults {
public:
    LevelResults();
    ~LevelResults();
    LevelResults(const LevelResults&) = delete;
    LevelResults& operator=(const LevelResults&) = delete;

    // False when the file cannot be written.
    bool open(const std::string& path);
    // Follows the levels without a file, for chapterDone().
    void watch() { watching_ = true; }
    // After every frame.
    void afterFrame(platform::Engine& engine);
    // False with why() when a write or the close failed.
    bool close() { return out_.close(); }
    const std::string& why() const { return out_.why(); }
    // Results written so far, and whether the last one completed its chapter (its 20th win).
    int written() const { return written_; }
    bool chapterDone() const { return chapterDone_; }
    // Noted in every line: the level formula's constants were overridden (--what-if).
    void setWhatIf(std::string text) { whatIf_ = std::move(text); }

private:
    struct Taken {
        GameCue::PowerUp kind;
        float at;  // seconds into the level
    };
    void onCue(const GameCue& cue);

    OutputFile out_;
    platform::Action<const GameCue&> handler_;
    platform::Engine* engine_ = nullptr;
    bool inLevel_ = false;
    bool onResult_ = false;
    int chapter_ = 0;
    int level_ = 0;
    int target_ = 0;
    int time_ = 0;
    int health_ = 0;
    double startedAt_ = 0;
    int hits_ = 0;
    int healthLost_ = 0;     // to hits, and to a heart taken above 5
    int healthGained_ = 0;   // from a heart taken below 5
    float firstPearl_ = -1;  // -1: none taken
    std::vector<Taken> taken_;
    int written_ = 0;
    bool chapterDone_ = false;
    std::string whatIf_;
    bool watching_ = false;
};

}  // namespace app
