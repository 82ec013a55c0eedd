// The fish: steering by keys and screen thirds, the speed model, the forward step, the blinking
// invisibility after a hit, the enemy contact; the statics the other level components read.
#pragma once

#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

class Movement : public platform::ComponentOf<Movement> {
public:
    platform::Ref<platform::GameObject> Player;         // the fish, the object named "Player"
    static inline float SPEED = 0.0f;                   // units per physics tick; negative drifts back
    static inline platform::Vector3 POSITION{0, 0, 0};  // the fish as of the last running tick
    static inline bool isVisible = true;                // enemies can see and hurt the fish
    float invisibleTimer = 0.0f;                        // 20 per physics tick while invisible
    static inline bool isMasked = false;                // the mask power-up is in force
    static inline bool isQuickMove = false;             // the speed boost is in force

    void awake() override;
    void fixedUpdate() override;
    void onTriggerEnter(platform::Collider& other) override;

private:
    struct Controls {
        float turn = 0.0f;  // degrees this tick
        bool brake = false;
    };
    Controls readControls() const;
    static void runSpeedModel(bool brake);
    void runInvisibility();

    platform::Vector3 modelScale_{1, 1, 1};  // the model's own size, which the blink comes back to
};
