// A sphere against a box, by a direct test: Bullet's default for this pair is its general convex
// algorithm (GJK, and EPA once the sphere is inside the box), many times dearer for an answer that
// is plain geometry. Private to the physics folder.
//
// Each tick the pair's contact is made afresh: one point where the sphere meets the box (its
// distance below zero when they overlap), none when they are apart by more than the contact
// threshold. Nothing is kept from earlier ticks.
#pragma once

#include <btBulletCollisionCommon.h>

namespace platform {

// Signed distance from a sphere (centre, radius) to a box (its transform, half extents): below
// zero when they overlap. normalOnBox points from the box towards the sphere; pointOnBox is the
// box's surface point nearest the centre.
struct SphereBoxContact {
    btScalar distance;
    btVector3 normalOnBox;
    btVector3 pointOnBox;
};
SphereBoxContact sphereBoxContact(const btVector3& centre, btScalar radius, const btTransform& box,
                                  const btVector3& half);

class SphereBoxAlgorithm : public btCollisionAlgorithm {
public:
    SphereBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                       const btCollisionObjectWrapper* body1, bool swapped);
    ~SphereBoxAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override { manifolds.push_back(manifold_); }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

private:
    btPersistentManifold* manifold_;
    bool swapped_;  // body0 is the box
};

}  // namespace platform
