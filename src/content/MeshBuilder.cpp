/*
 * Turns parametric grids, tubes, fans, prisms, height fields and boxes into one indexed triangle
 * list, gathered in data_ until build() moves it out. Shape methods work out points, normals and
 * colours in the piece's own frame and pass them to addVertex, which applies the current
 * transform. Ellipsoids and tubes become grids for addSurface, which averages face normals; the
 * other pieces use addOrientedTriangle, which settles the winding after the transform. Transform
 * and motion are state for later vertices, so set both before adding the shape they are meant for.
 */
#include "content/MeshBuilder.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include <glm/gtc/matrix_inverse.hpp>

namespace content {
namespace {

constexpr float pi = 3.14159265358979f;

// The tolerance is an absolute distance, not one scaled to the size of the mesh.
bool samePoint(const Vector3& a, const Vector3& b) { return glm::length(a - b) < 1e-7f; }

// The fallback is returned as it stands, so callers pass one that already has unit length.
Vector3 safeNormalize(const Vector3& v, const Vector3& fallback) {
    const float length = glm::length(v);
    return length > 1e-12f ? v / length : fallback;
}

}  // namespace

ColorFn solid(const Vector3& color) {
    return [color](const SurfacePoint&) { return color; };
}

MeshBuilder::MeshBuilder(std::string name) { data_.name = std::move(name); }

// The three members must change together: positions use the matrix, normals its inverse transpose,
// and addSurface the mirror flag. The matrix has to be invertible, so a scale of 0 along an axis
// is not allowed.
void MeshBuilder::setTransform(const platform::Matrix4& transform) {
    transform_ = transform;
    // Under uneven scaling the plain matrix would tilt normals off their surface; the inverse
    // transpose keeps them perpendicular.
    normalTransform_ = glm::inverseTranspose(transform);
    // A negative determinant means a reflection, such as a scale of (-1, 1, 1), which turns
    // counter-clockwise triangles clockwise.
    mirrored_ = glm::determinant(platform::Matrix4(transform)) < 0.0f;
}

void MeshBuilder::resetTransform() { setTransform(platform::Matrix4(1.0f)); }

// Appends to four parallel arrays, so one index reaches a vertex's position, normal, colour and
// motion. The w of the transformed position is dropped without a divide, so the transform must be
// affine.
std::uint32_t MeshBuilder::addVertex(const Vector3& position, const Vector3& normal, const Vector3& color) {
    const glm::vec4 p = transform_ * glm::vec4(position, 1.0f);
    // With w = 0 the normal ignores translation; renormalising below undoes any change of length
    // from scaling.
    const glm::vec4 n = normalTransform_ * glm::vec4(normal, 0.0f);
    data_.positions.emplace_back(p);
    data_.normals.push_back(safeNormalize(Vector3(n), {0, 1, 0}));
    data_.colors.push_back(glm::clamp(color, Vector3(0.0f), Vector3(1.0f)));
    data_.motion.push_back(motion_);
    return static_cast<std::uint32_t>(data_.positions.size() - 1);
}

// Needs no mirror flag: a reflection reverses the face computed from the transformed positions but
// not the transformed hint, so the dot product turns negative and b and c are swapped. A dot
// product of exactly 0 keeps the given order.
void MeshBuilder::addOrientedTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vector3& outward) {
    // Orientation is decided in the piece's frame, where `outward` lives; positions are already
    // transformed, so compare against the transformed hint.
    const Vector3 hint = Vector3(normalTransform_ * glm::vec4(outward, 0.0f));
    const Vector3& pa = data_.positions[a];
    const Vector3 face = glm::cross(data_.positions[b] - pa, data_.positions[c] - pa);
    if (glm::dot(face, hint) < 0.0f) std::swap(b, c);
    data_.indices.insert(data_.indices.end(), {a, b, c});
}

// Works in two stages: points, winding and smooth normals are settled in the piece's frame, then
// vertices and indices are written out. The vertices must be added in the row-by-row order of
// at(), because triangles refer to them by that number plus base.
void MeshBuilder::addSurface(const SurfaceGrid& grid) {
    assert(grid.rows >= 1 && grid.columns >= 1 && grid.position && grid.outward && grid.color &&
           "SurfaceGrid needs rows, columns, a position, an outward hint and a colour");
    // With 8 columns an open grid samples 9 and a wrapped one 8, so v stops at 7/8 and the last
    // quad joins column 7 to (7 + 1) % 8 = 0. Sharing those vertices leaves no shading seam.
    const int columnCount = grid.wrapColumns ? grid.columns : grid.columns + 1;
    const int rowCount = grid.wrapRows ? grid.rows : grid.rows + 1;
    const auto at = [columnCount](int row, int column) { return row * columnCount + column; };

    std::vector<Vector3> points(static_cast<std::size_t>(rowCount * columnCount));
    std::vector<Vector3> hints(points.size());
    for (int row = 0; row < rowCount; ++row) {
        for (int column = 0; column < columnCount; ++column) {
            const float u = static_cast<float>(row) / grid.rows;
            const float v = static_cast<float>(column) / grid.columns;
            const Vector3 p = grid.position(u, v);
            points[at(row, column)] = p;
            hints[at(row, column)] = grid.outward(u, v, p);
        }
    }

    struct Triangle {
        int a, b, c;
    };
    std::vector<Triangle> triangles;
    std::vector<Vector3> normals(points.size(), Vector3(0.0f));
    const auto addTriangle = [&](int a, int b, int c) {
        // Where a row shrinks to a point, one triangle of each quad has two equal corners and is
        // left out; the other still closes the surface.
        if (samePoint(points[a], points[b]) || samePoint(points[b], points[c]) || samePoint(points[a], points[c]))
            return;
        Vector3 face = glm::cross(points[b] - points[a], points[c] - points[a]);
        // Adding the three corner hints lets the triangle be judged as a whole, even if one
        // corner's hint is weak.
        if (glm::dot(face, hints[a] + hints[b] + hints[c]) < 0.0f) {
            std::swap(b, c);
            face = -face;
        }
        triangles.push_back({a, b, c});
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // larger faces weigh more in the shared normal.
        for (const int corner : {a, b, c}) normals[corner] += face;
    };
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            const int next = grid.wrapColumns ? (column + 1) % columnCount : column + 1;
            const int nextRow = grid.wrapRows ? (row + 1) % rowCount : row + 1;
            const int p00 = at(row, column), p01 = at(row, next), p10 = at(nextRow, column), p11 = at(nextRow, next);
            addTriangle(p00, p10, p11);
            addTriangle(p00, p11, p01);
        }
    }
    // A row squeezed to one point is a pole: every copy of it takes the normal of the whole fan.
    for (int row = 0; row < rowCount; ++row) {
        bool collapsed = true;
        Vector3 sum(0.0f);
        for (int column = 0; column < columnCount; ++column) {
            collapsed = collapsed && samePoint(points[at(row, column)], points[at(row, 0)]);
            sum += normals[at(row, column)];
        }
        // Without this each copy of the pole would keep the normal of its own sliver, and the tip
        // would show facets. A single column already holds the whole sum.
        if (collapsed && columnCount > 1)
            for (int column = 0; column < columnCount; ++column) normals[at(row, column)] = sum;
    }

    const auto base = static_cast<std::uint32_t>(data_.positions.size());
    for (int row = 0; row < rowCount; ++row) {
        for (int column = 0; column < columnCount; ++column) {
            const int i = at(row, column);
            // A vertex whose triangles were all dropped has a zero sum, so its outward hint stands
            // in, and straight up if that is zero too.
            const Vector3 n = safeNormalize(normals[i], safeNormalize(hints[i], {0, 1, 0}));
            const SurfacePoint point{points[i], n, static_cast<float>(row) / grid.rows,
                                     static_cast<float>(column) / grid.columns};
            addVertex(points[i], n, grid.color(point));
        }
    }
    for (const Triangle& t : triangles) {
        std::uint32_t a = base + t.a, b = base + t.b, c = base + t.c;
        // The winding was chosen before the transform, so a reflection has to be undone here.
        if (mirrored_) std::swap(b, c);
        data_.indices.insert(data_.indices.end(), {a, b, c});
    }
}

// u runs from the +y pole (theta = 0) down to the -y pole, and v once round the y axis. Normals
// come from the averaged faces in addSurface, so few rings or segments give coarser shading.
void MeshBuilder::addEllipsoid(const Vector3& center, const Vector3& radii, int rings, int segments,
                               const ColorFn& color) {
    SurfaceGrid grid;
    grid.rows = rings;
    grid.columns = segments;
    grid.wrapColumns = true;
    grid.position = [center, radii](float u, float v) {
        const float theta = u * pi, phi = v * 2.0f * pi;
        return center +
               radii * Vector3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
    };
    grid.outward = [center](float, float, const Vector3& p) { return p - center; };
    grid.color = color;
    addSurface(grid);
}

// Samples the path once, carries a side and an up vector along it, and lets addSurface skin the
// rings. For a path along +z the side is +x and the up vector +y, so radii.x is the half width and
// radii.y the half height.
void MeshBuilder::addTube(const std::function<Vector3(float)>& path, const std::function<Vector2(float)>& radii,
                          int segments, int sides, bool capStart, bool capEnd, const ColorFn& color) {
    assert(segments >= 1 && sides >= 3 && "a tube needs at least one segment and three sides");
    // A rotation-minimising frame along the sampled path, so the tube never twists suddenly.
    std::vector<Vector3> centres, tangents, sideways, ups;
    for (int i = 0; i <= segments; ++i) centres.push_back(path(static_cast<float>(i) / segments));
    for (int i = 0; i <= segments; ++i) {
        // Inner points take the direction between their two neighbours, the ends that to their one
        // neighbour. With 4 segments, point 2 uses centres 3 and 1, and point 0 uses centres 1 and
        // 0.
        const Vector3 ahead = centres[std::min(i + 1, segments)] - centres[std::max(i - 1, 0)];
        tangents.push_back(safeNormalize(ahead, {0, 1, 0}));
    }
    const Vector3 t0 = tangents[0];
    // A path starting within about 26 degrees of vertical takes x as reference, since its cross
    // product with y would be close to zero.
    const Vector3 reference = std::abs(t0.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    Vector3 side = glm::normalize(glm::cross(reference, t0));
    for (int i = 0; i <= segments; ++i) {
        // Takes the part along the new tangent out of the previous side vector, so the frame turns
        // only as far as the path bends. If nothing is left, the previous side is kept.
        side = safeNormalize(side - glm::dot(side, tangents[i]) * tangents[i], side);
        sideways.push_back(side);
        ups.push_back(glm::cross(tangents[i], side));
    }
    const auto ringPoint = [&](int i, float v) {
        Vector2 r = radii(static_cast<float>(i) / segments);
        // A radius that rounding left a hair above zero still closes the tube.
        if (std::abs(r.x) < 1e-4f && std::abs(r.y) < 1e-4f) r = Vector2(0.0f);
        const float angle = v * 2.0f * pi;
        return centres[i] + sideways[i] * (r.x * std::cos(angle)) + ups[i] * (r.y * std::sin(angle));
    };

    SurfaceGrid grid;
    grid.rows = segments;
    grid.columns = sides;
    grid.wrapColumns = true;
    // addSurface passes u = row / segments; rounding recovers the row even when the product lands
    // just below a whole number, where truncation would pick the row before.
    const auto rowOf = [segments](float u) { return static_cast<int>(std::lround(u * segments)); };
    grid.position = [&](float u, float v) { return ringPoint(rowOf(u), v); };
    grid.outward = [&](float u, float v, const Vector3& p) {
        const int i = rowOf(u);
        const Vector3 radial = p - centres[i];
        // At a closed tip the radial direction vanishes: point along the path instead.
        if (glm::length(radial) > 1e-6f) return radial;
        const float angle = v * 2.0f * pi;
        const Vector3 across = sideways[i] * std::cos(angle) + ups[i] * std::sin(angle);
        // The start faces backwards and the end forwards; the small sideways part leans the hint
        // towards its own column.
        return (i == 0 ? -tangents[i] : tangents[i]) + across * 1e-3f;
    };
    grid.color = color;
    addSurface(grid);

    // The disc gets its own vertices at the rim, so the edge stays sharp instead of blending with
    // the side. The colour function sees addFan's u here, 0 at the centre and 1 at the rim, not
    // the place along the path.
    const auto cap = [&](int i, const Vector3& normal) {
        std::vector<Vector3> rim;
        for (int s = 0; s < sides; ++s) rim.push_back(ringPoint(i, static_cast<float>(s) / sides));
        // An end that has closed to a point needs no disc.
        if (samePoint(rim[0], centres[i]) && samePoint(rim[sides / 2], centres[i])) return;
        addFan(rim, centres[i], normal, color);
    };
    if (capStart) cap(0, -tangents[0]);
    if (capEnd) cap(segments, tangents[segments]);
}

// The rim closes by itself, so its first point need not be repeated; a repeated one makes a
// zero-length edge, which is skipped. The normal must not be zero.
void MeshBuilder::addFan(const std::vector<Vector3>& rim, const Vector3& centre, const Vector3& normal,
                         const ColorFn& color) {
    const Vector3 n = glm::normalize(normal);
    const std::uint32_t middle = addVertex(centre, n, color({centre, n, 0.0f, 0.0f}));
    std::vector<std::uint32_t> ring;
    for (std::size_t i = 0; i < rim.size(); ++i)
        ring.push_back(addVertex(rim[i], n, color({rim[i], n, 1.0f, static_cast<float>(i) / rim.size()})));
    for (std::size_t i = 0; i < rim.size(); ++i) {
        const std::size_t next = (i + 1) % rim.size();
        if (samePoint(rim[i], rim[next])) continue;
        addOrientedTriangle(middle, ring[i], ring[next], n);
    }
}

void MeshBuilder::addPrism(const std::vector<Vector2>& outline, const Vector2& centre, float depth,
                           const ColorFn& color) {
    const float half = depth * 0.5f;
    // The shoelace sum is positive for a counter-clockwise outline. Clockwise ones are reversed
    // below, because the wall normals rely on that order.
    float twiceArea = 0.0f;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vector2 a = outline[i], b = outline[(i + 1) % outline.size()];
        twiceArea += a.x * b.y - b.x * a.y;
    }
    std::vector<Vector2> ring = outline;
    if (twiceArea < 0.0f) std::reverse(ring.begin(), ring.end());
    std::vector<Vector3> front, back;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Vector2 a = ring[i] - centre, b = ring[(i + 1) % ring.size()] - centre;
        // A positive cross product means the outline keeps turning counter-clockwise about the
        // centre, so the fan triangles don't overlap. Equal neighbouring points give 0 and fail
        // too.
        assert(a.x * b.y - a.y * b.x > 0.0f && "prism outline must be star-shaped about its centre");
        (void)a;
        (void)b;
        front.emplace_back(ring[i], half);
        back.emplace_back(ring[i], -half);
    }
    addFan(front, Vector3(centre, half), {0, 0, 1}, color);
    addFan(back, Vector3(centre, -half), {0, 0, -1}, color);
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const std::size_t next = (i + 1) % ring.size();
        const Vector2 edge = ring[next] - ring[i];
        // Turns the edge a quarter clockwise, which is outward on a counter-clockwise ring: the
        // bottom edge (1, 0) of a square gives (0, -1).
        const Vector3 n = glm::normalize(Vector3(edge.y, -edge.x, 0.0f));
        const Vector3 corners[4] = {front[i], back[i], back[next], front[next]};
        std::uint32_t v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = addVertex(corners[k], n, color({corners[k], n, 0.5f, static_cast<float>(i) / ring.size()}));
        addOrientedTriangle(v[0], v[1], v[2], n);
        addOrientedTriangle(v[0], v[2], v[3], n);
    }
}

// Calls height five times per vertex: once for the point and four times for the slopes.
void MeshBuilder::addHeightField(float size, int cells, const std::function<float(float, float)>& height,
                                 const ColorFn& color) {
    assert(cells >= 1 && size > 0.0f && "a height field needs a size and at least one cell");
    const float step = size / cells, half = size * 0.5f, h = step * 0.5f;
    const auto base = static_cast<std::uint32_t>(data_.positions.size());
    for (int row = 0; row <= cells; ++row) {
        for (int column = 0; column <= cells; ++column) {
            const float x = -half + column * step, z = -half + row * step;
            const Vector3 p(x, height(x, z), z);
            // Central difference over half a cell either side. At the border it reads outside the
            // square: with size 300 and 60 cells, x = -150 samples -152.5 and -147.5, so height
            // must be defined there as well.
            const float dx = (height(x + h, z) - height(x - h, z)) / (2.0f * h);
            const float dz = (height(x, z + h) - height(x, z - h)) / (2.0f * h);
            const Vector3 n = glm::normalize(Vector3(-dx, 1.0f, -dz));
            addVertex(p, n, color({p, n, static_cast<float>(row) / cells, static_cast<float>(column) / cells}));
        }
    }
    const auto at = [&](int row, int column) { return base + static_cast<std::uint32_t>(row * (cells + 1) + column); };
    for (int row = 0; row < cells; ++row) {
        for (int column = 0; column < cells; ++column) {
            // Rows run towards +z and columns towards +x: (x, z+1, x+1) turns counter-clockwise seen from above.
            addOrientedTriangle(at(row, column), at(row + 1, column), at(row + 1, column + 1), {0, 1, 0});
            addOrientedTriangle(at(row, column), at(row + 1, column + 1), at(row, column + 1), {0, 1, 0});
        }
    }
}

// Six separate faces of four vertices each, 24 in all, so that corners keep a flat normal per
// face.
void MeshBuilder::addBox(const Vector3& center, const Vector3& halfSize, const ColorFn& color) {
    for (int axis = 0; axis < 3; ++axis) {
        for (const float sign : {-1.0f, 1.0f}) {
            Vector3 n(0.0f);
            n[axis] = sign;
            // The two axes that span the face, in cyclic order: for y (1) they are z (2) and x
            // (0). That order runs counter-clockwise for the positive face; addOrientedTriangle
            // turns the negative one.
            const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
            std::uint32_t v[4];
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int k = 0; k < 4; ++k) {
                Vector3 p = center;
                p[axis] += sign * halfSize[axis];
                p[a1] += corners[k][0] * halfSize[a1];
                p[a2] += corners[k][1] * halfSize[a2];
                v[k] = addVertex(p, n, color({p, n, 0.0f, 0.0f}));
            }
            addOrientedTriangle(v[0], v[1], v[2], n);
            addOrientedTriangle(v[0], v[2], v[3], n);
        }
    }
}

void MeshBuilder::addFlatTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const ColorFn& color) {
    // Three points in a line have no normal, so up is used.
    const Vector3 n = safeNormalize(glm::cross(b - a, c - a), {0, 1, 0});
    const std::uint32_t ia = addVertex(a, n, color({a, n, 0, 0}));
    const std::uint32_t ib = addVertex(b, n, color({b, n, 0, 0}));
    const std::uint32_t ic = addVertex(c, n, color({c, n, 0, 0}));
    addOrientedTriangle(ia, ib, ic, n);
}

// Gives each triangle three vertices of its own, so 100 triangles end up with 300, and vertices no
// triangle uses disappear. Pieces added afterwards keep their own shading.
void MeshBuilder::flatShade() {
    platform::MeshData flat;
    flat.name = data_.name;
    flat.doubleSided = data_.doubleSided;
    for (std::size_t t = 0; t + 2 < data_.indices.size(); t += 3) {
        const std::uint32_t corners[3] = {data_.indices[t], data_.indices[t + 1], data_.indices[t + 2]};
        const Vector3& a = data_.positions[corners[0]];
        // Positions are already transformed and wound, so their cross product is the final normal;
        // a triangle without area keeps its first corner's old one.
        const Vector3 n = safeNormalize(glm::cross(data_.positions[corners[1]] - a, data_.positions[corners[2]] - a),
                                        data_.normals[corners[0]]);
        for (const std::uint32_t corner : corners) {
            flat.positions.push_back(data_.positions[corner]);
            flat.normals.push_back(n);
            flat.colors.push_back(data_.colors[corner]);
            flat.motion.push_back(data_.motion[corner]);
            flat.indices.push_back(static_cast<std::uint32_t>(flat.positions.size() - 1));
        }
    }
    data_ = std::move(flat);
}

// Vertices added before the first call carry zero motion, and the value stays in force until the
// next call.
void MeshBuilder::setMotion(const glm::vec4& motion) {
    motion_ = motion;
    hasMotion_ = true;
}

platform::MeshHandle MeshBuilder::build() {
    // addVertex stores motion for each vertex regardless, so a mesh that never set it drops the
    // array of zeros here.
    if (!hasMotion_) data_.motion.clear();
    // Moves the data out, so read triangleCount() before this and use a new builder for another
    // mesh.
    return std::make_shared<const platform::MeshData>(std::move(data_));
}

}  // namespace content
