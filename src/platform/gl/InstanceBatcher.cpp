#include "platform/gl/InstanceBatcher.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace platform::gl {
namespace {

InstanceData instanceOf(const MeshDraw& draw) {
    InstanceData data{};
    std::memcpy(data.model, glm::value_ptr(draw.model), sizeof data.model);
    const glm::mat3 linear(draw.model);
    // A flattened object has no inverse; its normals do not matter, it covers no pixels.
    const glm::mat3 normal = std::abs(glm::determinant(linear)) > 1e-12f ? glm::inverseTranspose(linear) : linear;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) data.normal[column * 4 + row] = normal[column][row];
    data.normal[3] = draw.emission;
    std::memcpy(data.tint, glm::value_ptr(draw.tint), sizeof data.tint);
    data.effect[0] = static_cast<float>(draw.effect);
    data.effect[1] = draw.motion.x;
    data.effect[2] = draw.motion.y;
    return data;
}

bool drawable(const MeshDraw& draw) { return draw.mesh && draw.tint.a > 0.0f; }
bool batchBefore(const MeshDraw& a, const MeshDraw& b) {
    return a.mesh.get() != b.mesh.get() ? a.mesh.get() < b.mesh.get() : a.effect < b.effect;
}
bool blended(const MeshDraw& draw) { return draw.tint.a < 1.0f && !draw.additive; }

}  // namespace

void InstanceBatcher::build(const std::vector<MeshDraw>& draws, const Vector3& eye) {
    batches_.clear();
    instances_.clear();
    order_.clear();
    depth_.assign(draws.size(), 0.0f);
    for (std::size_t i = 0; i < draws.size(); ++i)
        if (drawable(draws[i])) order_.push_back(i);

    const auto additiveBegin = std::stable_partition(order_.begin(), order_.end(),
                                                     [&](std::size_t i) { return !draws[i].additive; });
    std::stable_sort(additiveBegin, order_.end(), [&](std::size_t a, std::size_t b) { return batchBefore(draws[a], draws[b]); });
    const auto opaqueEnd = std::stable_partition(order_.begin(), additiveBegin,
                                                 [&](std::size_t i) { return !blended(draws[i]); });
    std::stable_sort(order_.begin(), opaqueEnd, [&](std::size_t a, std::size_t b) { return batchBefore(draws[a], draws[b]); });
    for (auto it = opaqueEnd; it != additiveBegin; ++it) {
        const Vector3 position(draws[*it].model[3]);
        const Vector3 offset = position - eye;
        depth_[*it] = glm::dot(offset, offset);
    }
    std::stable_sort(opaqueEnd, additiveBegin, [&](std::size_t a, std::size_t b) { return depth_[a] > depth_[b]; });

    const auto split = static_cast<std::size_t>(opaqueEnd - order_.begin());
    const auto additive = static_cast<std::size_t>(additiveBegin - order_.begin());
    appendRun(draws, 0, split, false, false);
    appendRun(draws, split, additive, true, false);
    appendRun(draws, additive, order_.size(), true, true);
}

void InstanceBatcher::appendRun(const std::vector<MeshDraw>& draws, std::size_t begin, std::size_t end,
                                bool isBlended, bool isAdditive) {
    for (std::size_t k = begin; k < end; ++k) {
        const MeshDraw& draw = draws[order_[k]];
        if (batches_.empty() || batches_.back().blended != isBlended || batches_.back().additive != isAdditive ||
            batches_.back().mesh->get() != draw.mesh.get() || batches_.back().effect != draw.effect)
            batches_.push_back({&draw.mesh, instances_.size(), 0, draw.effect, isBlended, isAdditive});
        instances_.push_back(instanceOf(draw));
        ++batches_.back().count;
    }
}

}  // namespace platform::gl
