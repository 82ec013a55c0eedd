#include "platform/gl/GlMeshCache.h"

#include <cstdint>
#include <vector>

#include "platform/core/Vector3.h"

namespace platform::gl {
namespace {

struct Vertex {
    Vector3 position;
    Vector3 normal;
    Vector3 color;
    glm::vec4 motion;
};

// Smooth normals from the faces, for a mesh that came without (or with the wrong number of) them.
std::vector<Vector3> faceNormals(const MeshData& mesh, const std::vector<std::uint32_t>& indices) {
    std::vector<Vector3> normals(mesh.positions.size(), Vector3(0));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vector3& a = mesh.positions[indices[i]];
        const Vector3 face = glm::cross(mesh.positions[indices[i + 1]] - a, mesh.positions[indices[i + 2]] - a);
        for (std::size_t k = 0; k < 3; ++k) normals[indices[i + k]] += face;
    }
    for (Vector3& n : normals) n = glm::dot(n, n) > 0 ? glm::normalize(n) : Vector3(0, 1, 0);
    return normals;
}

}  // namespace

const GpuMesh* GlMeshCache::get(const MeshHandle& mesh) {
    return cache_.get(mesh, [this](const MeshData& data) { return upload(data); });
}

std::unique_ptr<GpuMesh> GlMeshCache::upload(const MeshData& mesh) {
    const std::size_t count = mesh.positions.size();
    std::vector<std::uint32_t> indices = mesh.indices;
    if (indices.empty())
        for (std::uint32_t i = 0; i < count; ++i) indices.push_back(i);
    indices.resize(indices.size() - indices.size() % 3);
    for (const std::uint32_t index : indices) {
        if (index >= count) {
            log_("RENDER: mesh '" + mesh.name + "' has an index past its " + std::to_string(count) +
                 " vertices; it is not drawn");
            return nullptr;
        }
    }
    if (indices.empty()) return nullptr;  // nothing to draw, and nothing wrong either

    const std::vector<Vector3> normals = mesh.normals.size() == count ? mesh.normals : faceNormals(mesh, indices);
    std::vector<Vertex> vertices(count);
    for (std::size_t i = 0; i < count; ++i)
        vertices[i] = {mesh.positions[i], normals[i], mesh.colors.size() == count ? mesh.colors[i] : Vector3(1),
                       mesh.motion.size() == count ? mesh.motion[i] : glm::vec4(0.0f)};

    auto gpu = std::make_unique<GpuMesh>();
    gpu->vertexArray = GlVertexArray::create();
    gpu->vertices = GlBuffer::create();
    gpu->indices = GlBuffer::create();
    gpu->indexCount = static_cast<GLsizei>(indices.size());
    gpu->doubleSided = mesh.doubleSided;

    glBindVertexArray(gpu->vertexArray.id());
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vertices.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->indices.id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    const auto offset = [](std::size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, color)));
    glEnableVertexAttribArray(kMotionAttribute);
    glVertexAttribPointer(kMotionAttribute, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, motion)));
    // Instance attributes: their buffer and offset are set per batch, when the batch is drawn.
    for (GLuint i = 0; i < kInstanceAttributes; ++i) {
        glEnableVertexAttribArray(kFirstInstanceAttribute + i);
        glVertexAttribDivisor(kFirstInstanceAttribute + i, 1);
    }
    glBindVertexArray(0);
    return gpu;
}

}  // namespace platform::gl
