/*
 * Measures how far a sphere is from a box in the box's own frame and hands Bullet at most one
 * contact a tick. The creator places an algorithm in the dispatcher's memory for a pair, and the
 * algorithm holds one manifold for its whole life. Each processing pass empties that manifold,
 * runs the measurement and refills it, turning the answer round when the box comes first.
 */
#include "platform/physics/SphereBoxAlgorithm.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace platform {

SphereBoxContact sphereBoxContact(const btVector3& centre, btScalar radius, const btTransform& box,
                                  const btVector3& half) {
    // In the box's frame its sides lie along the axes, so clamping each coordinate gives the
    // nearest point. With half extents of 1, radius 0.5 and a local centre of (3, 0, 0), the
    // nearest point is (1, 0, 0), the gap 2 and the distance 1.5.
    const btVector3 local = box.invXform(centre);
    const btVector3 nearest(std::clamp(local.x(), -half.x(), half.x()), std::clamp(local.y(), -half.y(), half.y()),
                            std::clamp(local.z(), -half.z(), half.z()));
    const btVector3 outward = local - nearest;
    const btScalar gap2 = outward.length2();
    // A centre exactly on the surface has no outward direction to divide by, so it takes the
    // inside path with depth 0.
    if (gap2 > 0) {
        const btScalar gap = std::sqrt(gap2);
        return {gap - radius, box.getBasis() * (outward / gap), box(nearest)};
    }
    // The centre is inside: out through the nearest face.
    int axis = 0;
    btScalar depth = half.x() - std::fabs(local.x());
    for (int a = 1; a < 3; ++a) {
        const btScalar d = half[a] - std::fabs(local[a]);
        // Strictly less, so a tie keeps the earlier axis. Half extents (1, 2, 3) and centre (0.5,
        // 0, 0) give depths 0.5, 2 and 3: x wins, and radius 1 makes the distance -1.5.
        if (d < depth) {
            depth = d;
            axis = a;
        }
    }
    btVector3 normal(0, 0, 0);
    normal[axis] = local[axis] < 0 ? -1 : 1;
    btVector3 onFace = local;
    onFace[axis] = normal[axis] * half[axis];
    return {-depth - radius, box.getBasis() * normal, box(onFace)};
}

SphereBoxAlgorithm::SphereBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                       const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                       bool swapped)
    : btCollisionAlgorithm(info),
      manifold_(m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject())),
      swapped_(swapped) {}

// The manifold was taken from the dispatcher, so it must go back there.
SphereBoxAlgorithm::~SphereBoxAlgorithm() { m_dispatcher->releaseManifold(manifold_); }

void SphereBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                          const btDispatcherInfo&, btManifoldResult* result) {
    result->setPersistentManifold(manifold_);
    // Cleared before the early return below, or a pair that has parted would keep its old point.
    manifold_->clearManifold();
    const btCollisionObjectWrapper* sphereSide = swapped_ ? body1 : body0;
    const btCollisionObjectWrapper* boxSide = swapped_ ? body0 : body1;
    const auto* sphere = static_cast<const btSphereShape*>(sphereSide->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(boxSide->getCollisionShape());
    const SphereBoxContact contact = sphereBoxContact(sphereSide->getWorldTransform().getOrigin(), sphere->getRadius(),
                                                      boxSide->getWorldTransform(), box->getHalfExtentsWithMargin());
    if (contact.distance > manifold_->getContactBreakingThreshold()) return;
    // The result wants the normal on body1 and the point on body1.
    if (swapped_) {
        // Body1 is the sphere here: the normal flips, and moving from the box's point by the
        // signed distance lands on the sphere's surface.
        result->addContactPoint(-contact.normalOnBox, contact.pointOnBox + contact.normalOnBox * contact.distance,
                                contact.distance);
    } else {
        result->addContactPoint(contact.normalOnBox, contact.pointOnBox, contact.distance);
    }
}

btCollisionAlgorithm* SphereBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    // The dispatcher owns this memory, hence placement new; the object must not be freed with
    // delete.
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereBoxAlgorithm));
    return new (memory) SphereBoxAlgorithm(info, body0, body1, m_swapped);
}

}  // namespace platform
