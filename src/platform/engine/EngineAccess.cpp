// The engine behind the scene objects, for the code above the scene layer. The scene layer keeps
// the one pointer (SceneHost::current()); the engine is the only SceneHost there is.
#include "platform/engine/Engine.h"

namespace platform {

Engine& engine() { return static_cast<Engine&>(SceneHost::current()); }

}  // namespace platform
