// The engine behind a scene, an object or a component, for the code above the scene layer (game,
// content, runners). The scene layer itself knows only its SceneHost, which the engine is.
#include "platform/engine/Engine.h"

namespace platform {

Engine& Scene::engine() const { return static_cast<Engine&>(host()); }

Engine& GameObject::engine() const { return static_cast<Engine&>(host()); }

Engine& Component::engine() const { return static_cast<Engine&>(host()); }

}  // namespace platform
