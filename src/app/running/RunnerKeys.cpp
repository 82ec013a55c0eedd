/*
 * Asks the engine's input for M and leaves the switching to MasterVolume.
 */
#include "app/running/RunnerKeys.h"

#include "platform/audio/MasterVolume.h"

namespace app {

void toggleMuteOnKey(platform::Engine& engine) {
    if (engine.input().keyDown(platform::Key::M)) platform::MasterVolume::toggle(engine);
}

}  // namespace app
