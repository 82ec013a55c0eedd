// Geometry checks shared by the content tests: whether a mesh is well formed, and whether a closed
// mesh is watertight with every piece wound outward.
#pragma once

#include <string>
#include <vector>

#include "platform/render/MeshData.h"

namespace content::testing {

// Problems of any mesh: sizes that disagree, indices out of range or not in threes, positions or
// normals that are not finite, normals not unit length, colours outside 0..1, degenerate
// triangles, or a winding that disagrees with the vertex normals. Empty when the mesh is well formed.
std::vector<std::string> meshProblems(const platform::MeshData& mesh);

// Problems of a closed mesh: after welding equal positions, an edge not matched by the same edge
// run the other way (a hole or a flipped triangle), or a connected piece whose signed volume is not
// positive (wound inside out).
std::vector<std::string> closedMeshProblems(const platform::MeshData& mesh);

struct Bounds {
    platform::Vector3 min{0.0f}, max{0.0f};
    platform::Vector3 size() const { return max - min; }
};
Bounds boundsOf(const platform::MeshData& mesh);

}  // namespace content::testing
