/*
 * Turns a mesh into a list of readable problems, where an empty list means it passed, and measures
 * its bounding box. meshProblems looks at the arrays and at each vertex and triangle by itself.
 * closedMeshProblems looks at how triangles join: it welds positions, pairs directed edges, groups
 * connected triangles into pieces and sums each piece's volume. It indexes positions without a
 * range check, so it needs a mesh whose indices are already known to be in range.
 */
#include "content/MeshChecks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>

namespace content::testing {
namespace {

using platform::Vector3;

bool finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string describe(const std::string& what, std::size_t triangle) {
    return what + " at triangle " + std::to_string(triangle);
}

// Vertices at the same place (to 1e-5) count as one, so pieces that share a rim but not vertex
// indices still join up.
std::vector<std::size_t> weld(const platform::MeshData& mesh) {
    std::map<std::tuple<long, long, long>, std::size_t> seen;
    std::vector<std::size_t> id(mesh.positions.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vector3& p = mesh.positions[i];
        const auto key = std::make_tuple(std::lround(p.x * 1e5), std::lround(p.y * 1e5), std::lround(p.z * 1e5));
        // A new place takes the number of places so far and a known one keeps its id, so ids run
        // from 0 without gaps: positions A, B, A give 0, 1, 0.
        id[i] = seen.emplace(key, seen.size()).first->second;
    }
    return id;
}

std::size_t findRoot(std::vector<std::size_t>& parent, std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

}  // namespace

std::vector<std::string> meshProblems(const platform::MeshData& mesh) {
    std::vector<std::string> problems;
    const std::size_t n = mesh.positions.size();
    if (n == 0 || mesh.indices.empty()) problems.push_back("empty");
    if (mesh.normals.size() != n || mesh.colors.size() != n)
        problems.push_back("positions, normals and colours differ in count");
    if (mesh.indices.size() % 3 != 0) problems.push_back("index count not a multiple of 3");
    // The loops below index normals and colours by vertex number and read indices in threes, so
    // they can't run on arrays that disagree.
    if (!problems.empty()) return problems;
    for (std::size_t i = 0; i < n; ++i) {
        // A NaN compares false with everything, so it would pass the length check below.
        if (!finite(mesh.positions[i]) || !finite(mesh.normals[i]))
            problems.push_back("position or normal not finite at vertex " + std::to_string(i));
        else if (std::abs(glm::length(mesh.normals[i]) - 1.0f) > 1e-3f)
            problems.push_back("normal not unit length at vertex " + std::to_string(i));
        const Vector3& c = mesh.colors[i];
        if (c.r < 0 || c.g < 0 || c.b < 0 || c.r > 1 || c.g > 1 || c.b > 1)
            problems.push_back("colour outside 0..1 at vertex " + std::to_string(i));
        if (problems.size() > 5) return problems;
    }
    for (std::size_t t = 0; t < mesh.indices.size() / 3; ++t) {
        const std::uint32_t a = mesh.indices[3 * t], b = mesh.indices[3 * t + 1], c = mesh.indices[3 * t + 2];
        if (a >= n || b >= n || c >= n) {
            problems.push_back(describe("index out of range", t));
            continue;
        }
        // The cross product points to the side from which a, b, c run counter-clockwise: (0,0,0),
        // (1,0,0), (0,1,0) give (0,0,1). Its length is twice the triangle's area, so near zero
        // means degenerate.
        const Vector3 face = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        if (glm::length(face) < 1e-12f)
            problems.push_back(describe("degenerate triangle", t));
        else if (glm::dot(face, mesh.normals[a] + mesh.normals[b] + mesh.normals[c]) <= 0.0f)
            problems.push_back(describe("winding against the normals", t));
        if (problems.size() > 5) return problems;
    }
    return problems;
}

std::vector<std::string> closedMeshProblems(const platform::MeshData& mesh) {
    std::vector<std::string> problems;
    const std::vector<std::size_t> id = weld(mesh);
    const std::size_t triangles = mesh.indices.size() / 3;

    std::map<std::pair<std::size_t, std::size_t>, int> edges;
    std::vector<std::size_t> parent(id.empty() ? 0 : *std::max_element(id.begin(), id.end()) + 1);
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::size_t v[3] = {id[mesh.indices[3 * t]], id[mesh.indices[3 * t + 1]], id[mesh.indices[3 * t + 2]]};
        for (int k = 0; k < 3; ++k) {
            const std::size_t from = v[k], to = v[(k + 1) % 3];
            // A neighbour running the shared edge the other way cancels both entries. A lone edge
            // leaves +1 and -1, and two triangles running it the same way leave +2 and -2, so only
            // positive balances are counted below.
            ++edges[{from, to}];
            --edges[{to, from}];
            parent[findRoot(parent, from)] = findRoot(parent, to);
        }
    }
    std::size_t unmatched = 0;
    for (const auto& [edge, balance] : edges) unmatched += balance > 0 ? static_cast<std::size_t>(balance) : 0;
    if (unmatched > 0) problems.push_back(std::to_string(unmatched) + " edges without a matching opposite edge");

    // Divergence theorem: each closed piece wound outward encloses a positive volume.
    std::map<std::size_t, double> volume;
    for (std::size_t t = 0; t < triangles; ++t) {
        const Vector3& a = mesh.positions[mesh.indices[3 * t]];
        const Vector3& b = mesh.positions[mesh.indices[3 * t + 1]];
        const Vector3& c = mesh.positions[mesh.indices[3 * t + 2]];
        // Signed volume of the tetrahedron from the origin to this triangle; (1,0,0), (0,1,0),
        // (0,0,1) give 1/6. Over a closed piece the parts outside it cancel, wherever the origin
        // lies.
        volume[findRoot(parent, id[mesh.indices[3 * t]])] += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    for (const auto& [piece, v] : volume)
        if (v <= 0.0) problems.push_back("a piece is wound inside out (volume " + std::to_string(v) + ")");
    return problems;
}

Bounds boundsOf(const platform::MeshData& mesh) {
    Bounds bounds;
    if (mesh.positions.empty()) return bounds;
    // Starting from a real vertex keeps the origin out of the box: a mesh spanning x 2 to 3 must
    // not report 0 to 3.
    bounds.min = bounds.max = mesh.positions.front();
    for (const Vector3& p : mesh.positions) {
        bounds.min = glm::min(bounds.min, p);
        bounds.max = glm::max(bounds.max, p);
    }
    return bounds;
}

}  // namespace content::testing
