// Triangle mesh data as content makes it and a render backend uploads it: positions, normals and
// per-vertex colours (multiplied by the material colour when drawn), indexed triangles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Vector3.h"

namespace platform {

struct MeshData {
    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector3> colors;  // rgb 0..1, one per vertex
    std::vector<std::uint32_t> indices;  // three per triangle, counter-clockwise seen from outside
    // Optional, one per vertex, read by the animated looks: for a swimming fish (the z of its own
    // nose, phase offset, sweep scale, 0); for particles (corner x, corner y, size, seed).
    std::vector<glm::vec4> motion;
};

using MeshHandle = std::shared_ptr<const MeshData>;

}  // namespace platform
