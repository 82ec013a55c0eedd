// Draws a mesh with a material at its object's transform. Disabled (or on an inactive object) it
// is not drawn.
#pragma once

#include "platform/render/Material.h"
#include "platform/render/MeshData.h"
#include "platform/scene/Component.h"

namespace platform {

class Renderer : public ComponentOf<Renderer> {
public:
    Renderer() = default;
    Renderer(MeshHandle mesh, MaterialHandle material) : mesh(std::move(mesh)), material(std::move(material)) {}

    MeshHandle mesh;
    MaterialHandle material;
};

}  // namespace platform
