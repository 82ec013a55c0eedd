// How a power-up in force warns that it is about to end: over its last seconds its look blinks,
// faster and faster, and then it is gone. Pure functions of the time left, so whatever draws the
// warning (the fish's glow, its see-through skin) blinks in step, and nothing of the game changes.
#pragma once

namespace content {

class PowerUpWarning {
public:
    static constexpr float kSeconds = 2.0f;      // the warning's length before the end
    static constexpr float kFirstBlinks = 2.5f;  // blinks a second as it starts
    static constexpr float kLastBlinks = 7.0f;   // and just before the end
    static constexpr float kDim = 0.15f;         // how much of the look is left in a blink's trough

    // Seconds left of a power-up whose frame counter reads `counter` (20 more a running tick, the
    // power-up ends on the tick that takes it from 9980 to 10000), at `frameSeconds` a tick.
    // Negative when none is in force (never taken, or spent).
    static float secondsLeft(int counter, float frameSeconds);

    // The share of the power-up's time still to come: 1 as it is taken, 0 when it ends or none is in force.
    static float shareLeft(int counter);

    // How much of the power-up's look shows: 1 while more than kSeconds are left (and when none is
    // in force), then blinking between 1 and kDim, the blinks coming faster towards the end.
    static float strength(float secondsLeft);
};

}  // namespace content
