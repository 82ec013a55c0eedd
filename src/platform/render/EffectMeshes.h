// The meshes of the water's own effects, made by the scene collector: a cloud of specks, a column
// of bubbles, a glow and a shadow. The particles are quads whose corners the mesh shader spreads
// towards the eye (corner, size and seed in each vertex's motion values).
#pragma once

#include <cstdint>

#include "platform/render/MeshData.h"

namespace platform {

struct EffectMeshes {
    static MeshHandle snow(int count, std::uint32_t seed);     // points in the unit box
    static MeshHandle bubbles(int count, std::uint32_t seed);  // phases 0..1 in y, a little spread in x/z
    static MeshHandle glow();                                  // one quad, corners +-1
    static MeshHandle shadow();                                // a disc of radius 1 in x/z, facing up
};

}  // namespace platform
