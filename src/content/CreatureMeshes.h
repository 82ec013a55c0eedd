// The player's fish and the enemy school. Both face +z with +y up.
#pragma once

#include <cstdint>

#include "platform/render/MeshData.h"

namespace content {

// A clownfish-coloured fish about one unit long, nose towards +z, centred near the origin.
platform::MeshHandle makeFish();
// Several small, dark fish with red eyes swimming as one group towards +z, about 3 units across.
platform::MeshHandle makeEnemySchool(std::uint32_t seed);

}  // namespace content
