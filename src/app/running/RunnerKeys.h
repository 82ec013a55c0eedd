// Keys that both runners answer themselves, before the game's frame: M mutes or unmutes all sound.
#pragma once

#include "platform/engine/Engine.h"

namespace app {

void toggleMuteOnKey(platform::Engine& engine);

}  // namespace app
