// Meshes uploaded to GL: an interleaved vertex buffer (normals and colours packed small, the motion
// values only when the mesh has them), an index buffer and a vertex array that also reads the
// per-instance attributes from the shared instance buffer.
#pragma once

#include <functional>
#include <string>

#include "platform/core/LogSink.h"
#include "platform/gl/GlObject.h"
#include "platform/gl/WeakGpuCache.h"
#include "platform/render/MeshData.h"

namespace platform::gl {

struct GpuMesh {
    GlVertexArray vertexArray;
    GlBuffer vertices;
    GlBuffer indices;
    GLsizei indexCount = 0;
    bool doubleSided = false;
};

class GlMeshCache {
public:
    using Log = LogSink;

    explicit GlMeshCache(Log log) : log_(std::move(log)) {}

    // Null for a mesh that cannot be drawn (reported once).
    const GpuMesh* get(const MeshHandle& mesh);
    std::size_t collect() { return cache_.collect(); }
    std::size_t size() const { return cache_.size(); }

    // The attribute locations of a vertex and of an instance, as the mesh shader declares them.
    static constexpr GLuint kFirstInstanceAttribute = 3;
    static constexpr GLuint kInstanceAttributes = 9;  // vec4 each
    static constexpr GLuint kMotionAttribute = 12;    // per vertex; (0, 0, 0, 0) where a mesh has none

private:
    std::unique_ptr<GpuMesh> upload(const MeshData& mesh);

    Log log_;
    WeakGpuCache<MeshData, GpuMesh> cache_;
};

}  // namespace platform::gl
