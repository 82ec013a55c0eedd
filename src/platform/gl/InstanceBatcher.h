// Turns a frame's mesh draws into instanced batches: opaque draws grouped by mesh and effect (one
// batch per pair, whatever the order) and drawn front to back, blended draws back to front with a
// batch per run of the same pair, then additive draws grouped likewise (adding light needs no order).
// Front to back, by the nearest point of each draw's bounding box: a software GL tests depth before
// it shades, so what lies behind (the sea bed under the floor) then costs no shading. A batch is one
// effect, as each effect has its own shader program, and mirrored draws (which turn the winding
// over) are batches of their own.
// Plain CPU work, so the grouping is tested without a GL context.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/RenderFrame.h"

namespace platform::gl {

// One instance as the mesh shader reads it: model matrix, normal matrix (emission in the w of its
// first column), tint, effect (kind, two motion values, 0). 36 floats.
struct InstanceData {
    float model[16];
    float normal[12];
    float tint[4];
    float effect[4];
};

struct InstanceBatch {
    const MeshHandle* mesh = nullptr;  // points into the frame's draws
    std::size_t first = 0;             // first instance
    std::size_t count = 0;
    DrawEffect effect = DrawEffect::None;
    bool mirrored = false;  // its model matrices turn the mesh inside out, and so its winding
    bool blended = false;
    bool additive = false;  // blended too
};

class InstanceBatcher {
public:
    void build(const std::vector<MeshDraw>& draws, const Vector3& eye);

    const std::vector<InstanceBatch>& batches() const { return batches_; }
    const std::vector<InstanceData>& instances() const { return instances_; }
    // The lowest world height reached by the boxes of the opaque draws that are at least in part
    // in the view (+infinity without any): a ground seen among them reaches no lower.
    float lowestOpaqueSeen(const Matrix4& viewProjection) const;

private:
    void appendRun(const std::vector<MeshDraw>& draws, std::size_t begin, std::size_t end, bool blended, bool additive);
    template <class Keep>
    std::vector<std::size_t>::iterator stablePartition(std::vector<std::size_t>::iterator begin,
                                                       std::vector<std::size_t>::iterator end, const Keep& keep);

    bool before(std::size_t a, std::size_t b) const;
    void orderOpaque(std::size_t end, const Vector3& eye);

    struct Box {
        Vector3 centre{0.0f}, half{0.0f};
    };
    // The mesh's bounds in its own frame, worked out once per mesh.
    const Box& boundsOf(const MeshHandle& mesh);
    struct CachedBox {
        std::weak_ptr<const MeshData> mesh;  // a new mesh at the same address is not this one
        Box box;
    };
    struct Group {
        float nearest;
        std::size_t begin, end;
    };

    const std::vector<MeshDraw>* draws_ = nullptr;  // while build() runs
    std::unordered_map<const MeshData*, CachedBox> bounds_;
    std::vector<Group> groups_;
    std::vector<std::size_t> grouped_;
    std::vector<std::size_t> order_;
    std::vector<std::size_t> partitioned_;  // stablePartition's room
    std::vector<float> depth_;
    std::vector<char> mirrored_;  // by draw
    std::vector<InstanceBatch> batches_;
    std::vector<InstanceData> instances_;
    std::vector<Box> opaqueBoxes_;  // in the world
};

}  // namespace platform::gl
