// What the trace records of the game each frame besides the log: the screens, the level statics,
// the fish and the counts of scattered objects.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"

namespace app {

void traceGame(platform::Engine& engine, nlohmann::json& frame);

}  // namespace app
