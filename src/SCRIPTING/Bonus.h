// The level's five power-up objects: taken by distance to the fish, each with its effect, and the
// frame counters that end the mask and the star.
#pragma once

#include "GameCue.h"
#include "platform/scene/Component.h"

class Bonus : public platform::ComponentOf<Bonus> {
public:
    platform::Ref<platform::GameObject> Heart;       // "heart": health back to 5
    platform::Ref<platform::GameObject> Clock;       // "clock": the full level time again
    platform::Ref<platform::GameObject> Mask;        // "mask": invisible to enemies for a while
    platform::Ref<platform::GameObject> Star;        // "star": speed boost for a while
    platform::Ref<platform::GameObject> Star2;       // "star2": hidden together with the star
    platform::Ref<platform::GameObject> BonusSound;  // "bonussnd": the power-up sound
    int maskedTimer = 0;                             // frame counter of the mask; 0 = never taken, 10000 = spent
    int speedTimer = 0;                              // frame counter of the star

    void awake() override;
    void update() override;

private:
    // Taken when within 2 units of the fish in x and in z and still shown; a taken one is hidden.
    bool Take(platform::GameObject& powerUp);
    void Sound();
    static void Taken(GameCue::PowerUp kind, const platform::GameObject& powerUp);
    static void RunTimer(int& counter, bool& flag);
};
