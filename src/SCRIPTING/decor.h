// A scattered decoration that gives way: it removes itself when it overlaps anything but a floor
// tile, the fish, an enemy or another decoration, and of two overlapping decorations the smaller
// (by x scale) goes.
#pragma once

#include "platform/scene/Component.h"

class decor : public platform::ComponentOf<decor> {
public:
    void onTriggerStay(platform::Collider& other) override;
};
