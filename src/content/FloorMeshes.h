// The sea floor: the sand tile the floor is laid out from, and the dark sea bed far below it that
// fills any gap at the horizon.
#pragma once

#include <vector>

#include "platform/render/MeshData.h"

namespace content {

inline constexpr float sandTileSize = 300.0f;
inline constexpr float seaBedDepth = -2.0f;
inline constexpr float seaBedSize = 1500.0f;
// Half the side of the square hole in the middle of the sea bed. The fish keeps within 35 of the
// middle between world shifts, and the floor tiles then always cover at least 50 round it (also in
// the frame of a shift, before they are laid out again), so nothing ever shows through the hole.
inline constexpr float seaBedHole = 40.0f;

// Height of the sand at (x, z), within about +-0.25 of 0. It repeats every sandTileSize along x and
// z, so tiles laid side by side meet without a step.
float sandHeight(float x, float z);

platform::MeshHandle makeSandTile();  // 300 x 300 in x/z, centred on the origin, facing up
platform::MeshHandle makeSeaBed();    // seaBedSize square at seaBedDepth, with the hole, facing up
// The sand tile of one of the five places: its own colours, with pebbles, tufts and small bright
// things strewn over it (they move with the tile, so the floor keeps its look as the fish swims).
platform::MeshHandle makeFloorTile(int set);  // sandTileSize square, centred on the origin, facing up
// The broad colours of that tile's ground: its sand and the patches over it.
std::vector<platform::Vector3> floorColors(int set);

}  // namespace content
