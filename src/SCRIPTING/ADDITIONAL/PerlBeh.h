// A spin-only component for things that turn like a pearl and do nothing else.
#pragma once

#include "platform/scene/Component.h"

class PerlBeh : public platform::ComponentOf<PerlBeh> {
public:
    void update() override;

    // A turn about the object's own up axis by a fresh draw of 3.1 to 4.2 degrees; runs also while
    // the game is paused.
    static void Spin(platform::GameObject& object);
};
