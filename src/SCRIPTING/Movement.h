// The fish: steering, speed, invisibility; the statics the other level components read.
#pragma once

#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

class Movement : public platform::ComponentOf<Movement> {
public:
    static inline float SPEED = 0.0f;
    static inline platform::Vector3 POSITION{0, 0, 0};
    static inline bool isVisible = true;
    static inline bool isMasked = false;
    static inline bool isQuickMove = false;
};
