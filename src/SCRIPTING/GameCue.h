// What a level tells its view as it happens: a hit, a heal, pearls counted, time given back, the
// countdown, a power-up taken or ended, a school gone on contact, the level's end. Raised at the
// rule's own point; only looks listen, and they never change the game, so a run traces the same
// with or without them (headless, nobody listens and raising does nothing).
#pragma once

#include "platform/core/Vector3.h"
#include "platform/hook/Hook.h"

namespace platform {
class GameObject;
}

struct GameCue {
    enum class Kind {
        Hit,           // value: health left
        Heal,          // value: health now, change: health given back
        Pearls,        // value: pearls taken, target: the level's (0 at a level's start)
        TimeBack,      // value: seconds now, change: seconds given back
        Countdown,     // value: seconds left, once a second
        PowerUpTaken,  // powerUp; at: where it stood
        PowerUpEnded,  // powerUp (mask or star)
        SchoolGone,    // object: the school that touched the fish, still there this frame
        LevelEnded,    // won
    };
    enum class PowerUp { None, Heart, Clock, Mask, Star };

    Kind kind = Kind::Hit;
    int value = 0;
    int change = 0;
    int target = 0;
    PowerUp powerUp = PowerUp::None;
    bool won = false;
    platform::Vector3 at{0.0f};                    // where in the world: the fish, or the pickup
    const platform::GameObject* object = nullptr;  // valid only while the cue is raised

    static inline platform::Hook<const GameCue&> OnCue;
    static void raise(const GameCue& cue) { OnCue.raise(cue); }
};
