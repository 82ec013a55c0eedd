// A speaker button: a click mutes or unmutes all sound (MasterVolume); its image shows which.
#pragma once

#include "platform/scene/Component.h"

namespace platform::ui {

class MuteButton : public ComponentOf<MuteButton> {
public:
    void start() override;
    void update() override;  // keeps the look in step with the M key too
};

}  // namespace platform::ui
