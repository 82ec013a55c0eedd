/*
 * Sorts indices into the frame's draws instead of the draws themselves, and copies out instance
 * data only once the order is settled. build() drops what cannot show, splits the indices into
 * opaque, blended and additive ranges, orders each by its own rule, and has appendRun() cut them
 * into batches. depth_ and mirrored_ are indexed by draw, while order_ lists draw indices in
 * drawing order. orderOpaque() also leaves the world boxes that lowestOpaqueSeen() reads, so that
 * query describes the last build().
 */
#include "platform/gl/InstanceBatcher.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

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

// The mesh test also protects boundsOf(), which dereferences the handle unchecked.
bool drawable(const MeshDraw& draw) { return draw.mesh && draw.tint.a > 0.0f; }
// Additive draws are excluded so that each drawable one falls into exactly one of the three
// ranges.
bool blended(const MeshDraw& draw) { return draw.tint.a < 1.0f && !draw.additive; }

}  // namespace

// The order that puts the draws of one batch side by side.
bool InstanceBatcher::before(std::size_t a, std::size_t b) const {
    const MeshDraw& x = (*draws_)[a];
    const MeshDraw& y = (*draws_)[b];
    if (x.mesh.get() != y.mesh.get()) return x.mesh.get() < y.mesh.get();
    if (x.effect != y.effect) return x.effect < y.effect;
    return mirrored_[a] < mirrored_[b];
}

namespace {

// The stable sorts and partitions of the standard library take a buffer each time they run. The
// draws' indices are in rising order within every range sorted here, so a plain sort that breaks
// ties by index orders them as a stable sort would, and allocates nothing.
template <class Less>
auto inOrder(Less less) {
    return [less](std::size_t a, std::size_t b) { return less(a, b) || (!less(b, a) && a < b); };
}

}  // namespace

// std::stable_partition, with its buffer kept between frames.
template <class Keep>
std::vector<std::size_t>::iterator InstanceBatcher::stablePartition(std::vector<std::size_t>::iterator begin,
                                                                    std::vector<std::size_t>::iterator end,
                                                                    const Keep& keep) {
    // Kept indices are written back over the front of the range, never ahead of the one being
    // read; the rest wait in partitioned_ and go in behind. With 4, 5, 6, 7 and even numbers kept,
    // the range becomes 4, 6, 5, 7 and the result points at the 5.
    partitioned_.clear();
    auto kept = begin;
    for (auto it = begin; it != end; ++it) {
        if (keep(*it))
            *kept++ = *it;
        else
            partitioned_.push_back(*it);
    }
    std::copy(partitioned_.begin(), partitioned_.end(), kept);
    return kept;
}

void InstanceBatcher::build(const std::vector<MeshDraw>& draws, const Vector3& eye) {
    batches_.clear();
    instances_.clear();
    order_.clear();
    draws_ = &draws;
    depth_.assign(draws.size(), 0.0f);
    mirrored_.assign(draws.size(), 0);
    for (std::size_t i = 0; i < draws.size(); ++i) {
        if (!drawable(draws[i])) continue;
        order_.push_back(i);
        mirrored_[i] = glm::determinant(glm::mat3(draws[i].model)) < 0.0f;
    }

    // If draws 0 to 3 are opaque, additive, blended and opaque, this split gives 0, 2, 3, 1 and
    // the next one 0, 3, 2, 1, with the boundaries at positions 2 and 3.
    const auto additiveBegin =
        stablePartition(order_.begin(), order_.end(), [&](std::size_t i) { return !draws[i].additive; });
    std::sort(additiveBegin, order_.end(), inOrder([this](std::size_t a, std::size_t b) { return before(a, b); }));
    const auto opaqueEnd =
        stablePartition(order_.begin(), additiveBegin, [&](std::size_t i) { return !blended(draws[i]); });
    orderOpaque(static_cast<std::size_t>(opaqueEnd - order_.begin()), eye);
    for (auto it = opaqueEnd; it != additiveBegin; ++it) {
        const Vector3 position(draws[*it].model[3]);
        const Vector3 offset = position - eye;
        // The squared distance sorts as the distance would and saves the root. It runs to the
        // model's origin, not to the box as for opaque draws; the two kinds are never compared.
        depth_[*it] = glm::dot(offset, offset);
    }
    std::sort(opaqueEnd, additiveBegin, inOrder([&](std::size_t a, std::size_t b) { return depth_[a] > depth_[b]; }));

    const auto split = static_cast<std::size_t>(opaqueEnd - order_.begin());
    const auto additive = static_cast<std::size_t>(additiveBegin - order_.begin());
    appendRun(draws, 0, split, false, false);
    appendRun(draws, split, additive, true, false);
    appendRun(draws, additive, order_.size(), true, true);
    draws_ = nullptr;
}

const InstanceBatcher::Box& InstanceBatcher::boundsOf(const MeshHandle& mesh) {
    if (bounds_.size() > 512)  // meshes come and go: forget those gone
        for (auto it = bounds_.begin(); it != bounds_.end();)
            it = it->second.mesh.expired() ? bounds_.erase(it) : std::next(it);
    // A missing key gets an empty entry whose weak pointer counts as expired, so a new mesh and
    // one that reuses a dead mesh's address are both measured below.
    CachedBox& cached = bounds_[mesh.get()];
    if (!cached.mesh.expired()) return cached.box;  // alive at this address: the same mesh
    Vector3 low(0.0f), high(0.0f);
    // Starting from a real vertex keeps the origin from stretching the box; a mesh without
    // vertices gets a box of no size.
    if (!mesh->positions.empty()) low = high = mesh->positions.front();
    for (const Vector3& p : mesh->positions) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    cached = {mesh, {(low + high) * 0.5f, (high - low) * 0.5f}};
    return cached.box;
}

// Opaque draws front to back: each batch's instances by their distance, and the batches by their
// nearest instance. The distance is to the nearest point of the draw's box in the world.
void InstanceBatcher::orderOpaque(std::size_t end, const Vector3& eye) {
    opaqueBoxes_.clear();
    for (std::size_t k = 0; k < end; ++k) {
        const std::size_t i = order_[k];
        const MeshDraw& draw = (*draws_)[i];
        const Box& box = boundsOf(draw.mesh);
        const glm::mat3 linear(draw.model);
        const Vector3 centre = Vector3(draw.model * glm::vec4(box.centre, 1.0f));
        // Absolute columns give the upright box around the turned one: a half size of 1 on each
        // axis, turned 45 degrees about y, reaches 0.71 + 0.71 = 1.41 along x.
        const Vector3 half =
            glm::abs(linear[0]) * box.half.x + glm::abs(linear[1]) * box.half.y + glm::abs(linear[2]) * box.half.z;
        // Only the part outside the box counts on each axis: an eye inside gets 0, and one 5 from
        // the centre along x, with a half size of 2, gets 3.
        depth_[i] = glm::length(glm::max(glm::abs(eye - centre) - half, Vector3(0.0f)));
        opaqueBoxes_.push_back({centre, half});
    }
    std::sort(order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(end),
              inOrder([this](std::size_t a, std::size_t b) {
                  if (before(a, b) || before(b, a)) return before(a, b);
                  return depth_[a] < depth_[b];
              }));
    groups_.clear();
    for (std::size_t k = 0; k < end; ++k) {
        // In sorted order before() holds only where the batch key changes, and a group's first
        // draw is its nearest. Groups with depths 2, 9 and 1, 5 end up as 1, 5, 2, 9.
        if (k == 0 || before(order_[k - 1], order_[k])) groups_.push_back({depth_[order_[k]], k, k});
        groups_.back().end = k + 1;
    }
    std::sort(groups_.begin(), groups_.end(), [](const Group& a, const Group& b) {
        return a.nearest < b.nearest || (!(b.nearest < a.nearest) && a.begin < b.begin);
    });
    grouped_.clear();
    for (const Group& group : groups_)
        grouped_.insert(grouped_.end(), order_.begin() + group.begin, order_.begin() + group.end);
    std::copy(grouped_.begin(), grouped_.end(), order_.begin());
}

float InstanceBatcher::lowestOpaqueSeen(const Matrix4& viewProjection) const {
    float lowest = std::numeric_limits<float>::infinity();
    for (const Box& box : opaqueBoxes_) {
        // Out of view when all eight corners are beyond one plane of the view's box in clip space.
        int beyond[6] = {0, 0, 0, 0, 0, 0};
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
            const glm::vec4 clip = viewProjection * glm::vec4(box.centre + sign * box.half, 1.0f);
            for (int axis = 0; axis < 3; ++axis) {
                beyond[axis * 2] += clip[axis] < -clip.w;
                beyond[axis * 2 + 1] += clip[axis] > clip.w;
            }
        }
        // A box that is outside without lying wholly beyond a single plane still counts, so the
        // result may come out too low but not too high.
        if (std::find(std::begin(beyond), std::end(beyond), 8) == std::end(beyond))
            lowest = std::min(lowest, box.centre.y - box.half.y);
    }
    return lowest;
}

void InstanceBatcher::appendRun(const std::vector<MeshDraw>& draws, std::size_t begin, std::size_t end, bool isBlended,
                                bool isAdditive) {
    for (std::size_t k = begin; k < end; ++k) {
        const MeshDraw& draw = draws[order_[k]];
        const bool mirrored = mirrored_[order_[k]] != 0;
        // Only the last batch is compared, so draws that belong together must already be adjacent.
        // The new batch keeps the address of the draw's own handle, so the caller's vector must
        // stay in place while the batches are used.
        if (batches_.empty() || batches_.back().blended != isBlended || batches_.back().additive != isAdditive ||
            batches_.back().mesh->get() != draw.mesh.get() || batches_.back().effect != draw.effect ||
            batches_.back().mirrored != mirrored)
            batches_.push_back({&draw.mesh, instances_.size(), 0, draw.effect, mirrored, isBlended, isAdditive});
        instances_.push_back(instanceOf(draw));
        ++batches_.back().count;
    }
}

}  // namespace platform::gl
