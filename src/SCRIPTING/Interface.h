// The level HUD and the level rules: countdown, pearls, health, the end of a level.
#pragma once

#include "platform/scene/Component.h"

class Interface : public platform::ComponentOf<Interface> {
public:
    static inline int SECONDS = 40;

    void onStart();
    void DAMAGE();
    void HEALING();
    void RECOVERTIME();
    void ShowPerlsCount();
    void PauseGame();
    void FinishGame();
};
