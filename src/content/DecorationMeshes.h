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

// The hero pieces of the five places, a few units across: what a decoration looks like there.
platform::MeshHandle makeKelpStand(std::uint32_t seed);  // tall leafy stalks (they sway)
platform::MeshHandle makeReefPatch(std::uint32_t seed);  // branching, brain and fan corals on a mound
platform::MeshHandle makeVentRock(std::uint32_t seed);   // a black chimney glowing at its mouth
platform::MeshHandle makeShellBed(std::uint32_t seed);   // a big scallop among many small shells
platform::MeshHandle makeBoulders(std::uint32_t seed);   // a large stone with smaller ones

}  // namespace content
