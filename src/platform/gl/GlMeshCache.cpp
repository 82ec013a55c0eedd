/*
 * Turns mesh data into GL buffers and a vertex array ready for instanced drawing. get() gives the
 * cache upload() as the way to make a mesh, and upload() first settles the indices, then the
 * normals, then packs the vertices and describes their layout to GL. Indices are checked before
 * anything reads positions through them. The vertex structs, packVertices() and the attribute
 * pointers share one byte layout, so a change to one must be made in all. Uploading needs a
 * current GL context.
 */
#include "platform/gl/GlMeshCache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/Vector3.h"

namespace platform::gl {
namespace {

// A vertex as uploaded: the normal in 10 bits a component and the colour in 8 (the look cannot
// tell), 20 bytes where floats took 52; the motion values only for a mesh that has them.
struct Vertex {
    Vector3 position;
    std::uint32_t normal;  // signed normalised, 2_10_10_10 reversed
    std::uint8_t color[4];
};
struct MovingVertex {
    // Kept first, so that offsets within Vertex hold for both strides.
    Vertex vertex;
    glm::vec4 motion;
};

// Each component becomes a signed 10-bit number from -511 to 511. The mask cuts off the upper sign
// bits, which would otherwise spill into the neighbouring components: -1 gives -511, kept as
// 0x201. The normal (0, 1, 0) packs to 511 << 10 = 0x7FC00.
std::uint32_t packNormal(const Vector3& n) {
    const auto part = [](float v, int shift) {
        const auto i = static_cast<std::int32_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 511.0f));
        return (static_cast<std::uint32_t>(i) & 0x3FFu) << shift;
    };
    return part(n.x, 0) | part(n.y, 10) | part(n.z, 20);
}

// Clamps before scaling, so a colour above 1 becomes 255 instead of wrapping round; 0.5 gives
// 127.5, rounded to 128.
std::uint8_t unorm8(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The vertices (with their motion values interleaved when there are some) as bytes.
std::vector<std::uint8_t> packVertices(const MeshData& mesh, const std::vector<Vector3>& normals, bool moving) {
    const std::size_t count = mesh.positions.size();
    const std::size_t stride = moving ? sizeof(MovingVertex) : sizeof(Vertex);
    std::vector<std::uint8_t> bytes(count * stride);
    // normals must have an entry for each position, and motion too when moving is set; upload()
    // sees to both. Colours of another count are ignored and the vertex is white.
    for (std::size_t i = 0; i < count; ++i) {
        const Vector3 color = mesh.colors.size() == count ? mesh.colors[i] : Vector3(1);
        const Vertex vertex{
            mesh.positions[i], packNormal(normals[i]), {unorm8(color.r), unorm8(color.g), unorm8(color.b), 255}};
        std::uint8_t* at = bytes.data() + i * stride;
        std::memcpy(at, &vertex, sizeof vertex);
        if (moving) std::memcpy(at + offsetof(MovingVertex, motion), &mesh.motion[i], sizeof(glm::vec4));
    }
    return bytes;
}

// Smooth normals from the faces, for a mesh that came without (or with the wrong number of) them.
std::vector<Vector3> faceNormals(const MeshData& mesh, const std::vector<std::uint32_t>& indices) {
    std::vector<Vector3> normals(mesh.positions.size(), Vector3(0));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vector3& a = mesh.positions[indices[i]];
        // Left unnormalised: the length is twice the triangle's area, so large faces weigh more in
        // the sum.
        const Vector3 face = glm::cross(mesh.positions[indices[i + 1]] - a, mesh.positions[indices[i + 2]] - a);
        for (std::size_t k = 0; k < 3; ++k) normals[indices[i + k]] += face;
    }
    // A vertex in no face, or only in faces without area, has a zero sum that cannot be
    // normalised; it points up instead.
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
    // Without indices the vertices are taken in order, three to a triangle.
    if (indices.empty())
        for (std::uint32_t i = 0; i < count; ++i) indices.push_back(i);
    // Drops an unfinished last triangle: 8 indices become 6. The dropped ones are not
    // range-checked.
    indices.resize(indices.size() - indices.size() % 3);
    for (const std::uint32_t index : indices) {
        if (index >= count) {
            log_(LogLevel::warning, tag::render,
                 "mesh '" + mesh.name + "' has an index past its " + std::to_string(count) +
                     " vertices; it is not drawn");
            return nullptr;
        }
    }
    if (indices.empty()) return nullptr;  // nothing to draw, and nothing wrong either

    // Normals of the wrong count are computed anew, as packVertices() reads one for each position.
    const std::vector<Vector3> normals = mesh.normals.size() == count ? mesh.normals : faceNormals(mesh, indices);
    const bool moving = mesh.motion.size() == count;
    const std::vector<std::uint8_t> vertices = packVertices(mesh, normals, moving);
    const auto stride = static_cast<GLsizei>(moving ? sizeof(MovingVertex) : sizeof(Vertex));

    auto gpu = std::make_unique<GpuMesh>();
    gpu->vertexArray = GlVertexArray::create();
    gpu->vertices = GlBuffer::create();
    gpu->indices = GlBuffer::create();
    gpu->indexCount = static_cast<GLsizei>(indices.size());
    gpu->doubleSided = mesh.doubleSided;

    // The vertex array is bound first because it records the index buffer binding and, with each
    // attribute pointer, the array buffer bound at that moment.
    glBindVertexArray(gpu->vertexArray.id());
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vertices.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size()), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->indices.id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    const auto offset = [](std::size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    // The packed format has to be read as four components, the unused two bits being the fourth.
    // Normalising turns 511 back into 1.0.
    glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride, offset(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset(offsetof(Vertex, color)));
    if (moving) {
        glEnableVertexAttribArray(kMotionAttribute);
        glVertexAttribPointer(kMotionAttribute, 4, GL_FLOAT, GL_FALSE, stride, offset(offsetof(MovingVertex, motion)));
    } else {
        // Read as the attribute's current value, which nothing else sets.
        glDisableVertexAttribArray(kMotionAttribute);
        glVertexAttrib4f(kMotionAttribute, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    // Instance attributes: their buffer and offset are set per batch, when the batch is drawn.
    for (GLuint i = 0; i < kInstanceAttributes; ++i) {
        // Locations 3 to 11, just below the motion attribute at 12. A divisor of 1 moves them on
        // once per instance instead of once per vertex.
        glEnableVertexAttribArray(kFirstInstanceAttribute + i);
        glVertexAttribDivisor(kFirstInstanceAttribute + i, 1);
    }
    // Unbound so that a later index buffer binding does not end up in this mesh's vertex array.
    glBindVertexArray(0);
    return gpu;
}

}  // namespace platform::gl
