// Triangle mesh data as content makes it and a render backend uploads it: positions, normals and
// per-vertex colours (multiplied by the material colour when drawn), indexed triangles.
// A backend culls the back faces of lit meshes: a closed surface wound consistently shows only
// its outside. A thin open surface (a leaf, a blade, a one-sided fin or shell half, a quad) is
// seen from both sides and must be marked double-sided, or be given its back faces as triangles
// of their own.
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
    // Three per triangle, counter-clockwise seen from outside: (b - a) x (c - a) points outwards.
    std::vector<std::uint32_t> indices;
    // Optional, one per vertex, read by the animated looks: for a swimming fish (the z of its own
    // nose, phase offset, sweep scale, 0); for particles (corner x, corner y, size, seed).
    std::vector<glm::vec4> motion;
    bool doubleSided = false;  // no back faces culled
};

using MeshHandle = std::shared_ptr<const MeshData>;

}  // namespace platform
