/*
 * Builds the effect meshes in memory, each call returning a new shared mesh. Snow, bubbles and
 * glow go through one quad helper that stores four vertices at the same point, so they have no
 * area until the corner offsets in the motion values are applied. The shadow is real geometry
 * instead and leaves its motion values empty.
 */
#include "platform/render/EffectMeshes.h"

#include <cmath>
#include <memory>

namespace platform {
namespace {

// A small local generator: the effects never touch the game's random numbers.
class Scatter {
public:
    // Seed 0 starts at state 1; a zero state would stay zero through all the shifts in next().
    explicit Scatter(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The low 24 bits fit a float exactly, so the result can reach 0 but stays below 1.
        return static_cast<float>(state_ & 0xFFFFFFu) / static_cast<float>(0x1000000);
    }

private:
    std::uint32_t state_;
};

void addQuad(MeshData& mesh, const Vector3& centre, float size, float seed) {
    // Read before the vertices are pushed: a second quad gets base 4 and indices 4, 5, 6, 4, 6, 7.
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    for (const glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
        mesh.positions.push_back(centre);
        mesh.normals.push_back({0, 0, -1});
        mesh.colors.push_back(Vector3(1));
        mesh.motion.push_back({corner.x, corner.y, size, seed});
    }
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

MeshHandle EffectMeshes::snow(int count, std::uint32_t seed) {
    auto mesh = std::make_shared<MeshData>();
    mesh->name = "marine_snow";
    Scatter scatter(seed);
    for (int i = 0; i < count; ++i) {
        const Vector3 at(scatter.next(), scatter.next(), scatter.next());
        addQuad(*mesh, at, 0.025f + 0.035f * scatter.next(), scatter.next());
    }
    return mesh;
}

MeshHandle EffectMeshes::bubbles(int count, std::uint32_t seed) {
    auto mesh = std::make_shared<MeshData>();
    mesh->name = "bubbles";
    Scatter scatter(seed);
    for (int i = 0; i < count; ++i) {
        // Centring before scaling keeps x and z within a quarter unit of the axis.
        const Vector3 at((scatter.next() - 0.5f) * 0.5f, scatter.next(), (scatter.next() - 0.5f) * 0.5f);
        addQuad(*mesh, at, 0.05f + 0.07f * scatter.next(), scatter.next());
    }
    return mesh;
}

MeshHandle EffectMeshes::glow() {
    auto mesh = std::make_shared<MeshData>();
    mesh->name = "glow";
    addQuad(*mesh, Vector3(0), 1.0f, 0.0f);
    return mesh;
}

MeshHandle EffectMeshes::shadow() {
    auto mesh = std::make_shared<MeshData>();
    mesh->name = "blob_shadow";
    constexpr int kRim = 20;
    mesh->positions.push_back({0, 0, 0});
    for (int i = 0; i < kRim; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / kRim;
        mesh->positions.push_back({std::cos(angle), 0, std::sin(angle)});
    }
    for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
        mesh->normals.push_back({0, 1, 0});
        mesh->colors.push_back(Vector3(1));
    }
    // The modulo closes the fan: at i = 19 the triangle is 0, 1, 20. Taking the next rim point
    // before the current one makes the winding agree with the upward normals.
    for (std::uint32_t i = 0; i < kRim; ++i) mesh->indices.insert(mesh->indices.end(), {0, 1 + (i + 1) % kRim, 1 + i});
    return mesh;
}

}  // namespace platform
