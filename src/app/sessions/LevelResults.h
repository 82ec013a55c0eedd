// --results FILE: one JSON line per level played, for balance reports. At a level's start it
// notes the level's parameters as the game's own level table and formula gave them (target, time,
// health); at its result the outcome (won, seconds, health and pearls left). It only reads.
#pragma once

#include <string>

#include "app/sessions/OutputFile.h"

namespace platform {
class Engine;
}

namespace app {

class LevelResults {
public:
    // False when the file cannot be written.
    bool open(const std::string& path);
    // After every frame.
    void afterFrame(platform::Engine& engine);
    // False with why() when a write or the close failed.
    bool close() { return out_.close(); }
    const std::string& why() const { return out_.why(); }

private:
    OutputFile out_;
    bool inLevel_ = false;
    bool onResult_ = false;
    int chapter_ = 0;
    int level_ = 0;
    int target_ = 0;
    int time_ = 0;
    int health_ = 0;
};

}  // namespace app
