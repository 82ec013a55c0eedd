// Builds triangle meshes out of a few primitives: parametric surfaces given as grids of points,
// flat polygons, prisms, boxes and tubes. Every piece is added under the current transform, so a
// shape can be modelled in its own frame and then placed. Winding follows an "outward" hint per
// grid point, which keeps triangles counter-clockwise from outside without hand-ordering them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Vector3.h"
#include "platform/render/MeshData.h"

namespace content {

using platform::Vector2;
using platform::Vector3;

// What a colour function sees of a point: where it is and which way it faces in the piece's own
// frame, and its grid parameters (0..1; 0 where a piece has no grid).
struct SurfacePoint {
    Vector3 position;
    Vector3 normal;
    float u = 0.0f;
    float v = 0.0f;
};

using ColorFn = std::function<Vector3(const SurfacePoint&)>;

// A solid colour as a colour function.
ColorFn solid(const Vector3& color);

// A surface sampled on a (rows + 1) x (columns + 1) grid; with wrapColumns the last column is the
// first one again (a closed ring), so only `columns` are sampled; wrapRows likewise (a torus).
struct SurfaceGrid {
    int rows = 1;
    int columns = 1;
    bool wrapColumns = false;
    bool wrapRows = false;
    std::function<Vector3(float u, float v)> position;
    // Roughly outward at a point; only its side matters.
    std::function<Vector3(float u, float v, const Vector3& position)> outward;
    ColorFn color;
};

class MeshBuilder {
public:
    explicit MeshBuilder(std::string name);

    // Applies to everything added afterwards.
    void setTransform(const platform::Matrix4& transform);
    void resetTransform();

    // Smooth-shaded surface; rows that collapse to a point (poles) get one shared normal.
    void addSurface(const SurfaceGrid& grid);
    void addEllipsoid(const Vector3& center, const Vector3& radii, int rings, int segments, const ColorFn& color);
    // A tube along path(u), u in 0..1, with an elliptical cross-section of radii(u) (x across the
    // path's side vector, y across its up vector). An end with a radius of (nearly) zero closes by itself;
    // otherwise capStart/capEnd close it with a flat disc.
    void addTube(const std::function<Vector3(float)>& path, const std::function<Vector2(float)>& radii, int segments,
                 int sides, bool capStart, bool capEnd, const ColorFn& color);
    // Flat polygon: rim in order, centre inside it, all triangles of the fan facing `normal`.
    void addFan(const std::vector<Vector3>& rim, const Vector3& centre, const Vector3& normal, const ColorFn& color);
    // Outline in the x/y plane (either winding, star-shaped about centre), extruded from z = -depth/2 to +depth/2.
    void addPrism(const std::vector<Vector2>& outline, const Vector2& centre, float depth, const ColorFn& color);
    // A square of side `size` in x/z centred on the origin, facing +y, at height(x, z); normals
    // come from the height function itself, so two fields that agree along an edge shade alike.
    void addHeightField(float size, int cells, const std::function<float(float, float)>& height, const ColorFn& color);
    void addBox(const Vector3& center, const Vector3& halfSize, const ColorFn& color);
    // A flat triangle facing the side given by its own winding.
    void addFlatTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const ColorFn& color);

    // The motion values (see MeshData) of the vertices added from now on; a mesh that never sets
    // them has none.
    void setMotion(const glm::vec4& motion);

    // A mesh with thin open pieces (leaves, blades) that must show from behind: none of its
    // faces is culled. A mesh of closed pieces only need not say so.
    void setDoubleSided() { data_.doubleSided = true; }

    // Turns everything added so far into flat shading (each triangle its own vertices and normal).
    void flatShade();

    std::size_t triangleCount() const { return data_.indices.size() / 3; }
    platform::MeshHandle build();

private:
    std::uint32_t addVertex(const Vector3& position, const Vector3& normal, const Vector3& color);
    // Adds a triangle of existing vertices, turned so that its face agrees with `outward`.
    void addOrientedTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vector3& outward);

    platform::MeshData data_;
    platform::Matrix4 transform_{1.0f};
    platform::Matrix4 normalTransform_{1.0f};
    bool mirrored_ = false;
    glm::vec4 motion_{0.0f};
    bool hasMotion_ = false;
};

}  // namespace content
