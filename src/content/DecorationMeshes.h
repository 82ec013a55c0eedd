// Decorations scattered over the sea floor: rocks, coral, weed and shells. Each is made from a
// seed, so a few seeds give a few different-looking variants, the same on every run.
//
// The scatterer places decorations with their origin 0.7 above the floor, so these meshes stand
// on y = decorationFloorY and reach a little below it, staying grounded when scaled up to twice
// their size.
#pragma once

#include <cstdint>

#include "platform/render/MeshData.h"

namespace content {

inline constexpr float decorationFloorY = -0.7f;

platform::MeshHandle makeRock(std::uint32_t seed);   // one to three faceted stones
platform::MeshHandle makeCoral(std::uint32_t seed);  // a branching coral on a small mound
platform::MeshHandle makeWeed(std::uint32_t seed);   // a tuft of tall swaying blades
platform::MeshHandle makeShell(std::uint32_t seed);  // even seeds a ribbed scallop, odd seeds a spiral shell

}  // namespace content
