#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMemory.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/SphereBoxAlgorithm.h"
#include "platform/scene/SceneHost.h"

namespace platform {
namespace {

// Collision groups: solids only meet triggers (no dynamics here), triggers meet everything but
// ray targets, ray targets meet only rays, rays meet what they ask for.
constexpr int kSolidGroup = 1;
constexpr int kTriggerGroup = 2;
constexpr int kRayGroup = 4;
constexpr int kRayTargetGroup = 8;
constexpr float kUnlimitedRay = 100000.0f;

btVector3 toBullet(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 fromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

std::unique_ptr<btCollisionShape> makeShape(const Collider& collider, const Vector3& scale) {
    if (collider.shape() == Collider::Shape::Sphere) {
        const auto& sphere = static_cast<const SphereCollider&>(collider);
        float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        return std::make_unique<btSphereShape>(std::max(sphere.radius * s, 1e-4f));
    }
    const Vector3 size = static_cast<const BoxCollider&>(collider).size;
    Vector3 half = glm::abs(size * scale) * 0.5f;
    half = glm::max(half, Vector3(1e-4f));
    auto shape = std::make_unique<btBoxShape>(toBullet(half));
    shape->setMargin(0.0f);
    return shape;
}

// Distance along a unit ray to the surface of the body's box or sphere, if it is hit.
// Distance along the unit ray d from o (both in the box's frame) to the box of half extents half,
// 0 when o is inside it.
std::optional<float> boxDistance(const Vector3& o, const Vector3& d, const Vector3& half) {
    float tNear = 0, tFar = 1e30f;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(d[axis]) < 1e-12f) {
            if (std::fabs(o[axis]) > half[axis]) return std::nullopt;
            continue;
        }
        float t1 = (-half[axis] - o[axis]) / d[axis];
        float t2 = (half[axis] - o[axis]) / d[axis];
        tNear = std::max(tNear, std::min(t1, t2));
        tFar = std::min(tFar, std::max(t1, t2));
    }
    if (tNear > tFar) return std::nullopt;
    return tNear;
}

// The ray's origin and unit direction in the body's frame.
std::pair<Vector3, Vector3> inBodyFrame(const PhysicsBody& body, const Vector3& origin, const Vector3& unit) {
    const btTransform inverse = body.object->getWorldTransform().inverse();
    return {fromBullet(inverse(toBullet(origin))), fromBullet(inverse.getBasis() * toBullet(unit))};
}

// Distance along a unit ray to the surface of the body's box or sphere, if it is hit.
std::optional<float> exactDistance(const PhysicsBody& body, const Vector3& origin, const Vector3& unit) {
    const auto [o, d] = inBodyFrame(body, origin, unit);
    const int type = body.shape->getShapeType();
    if (type == SPHERE_SHAPE_PROXYTYPE) {
        float r = static_cast<const btSphereShape*>(body.shape.get())->getRadius();
        float b = glm::dot(o, d);
        float c = glm::dot(o, o) - r * r;
        float disc = b * b - c;
        if (disc < 0) return std::nullopt;
        float t = -b - std::sqrt(disc);
        return t >= 0 ? std::optional<float>(t) : std::nullopt;
    }
    if (type == BOX_SHAPE_PROXYTYPE)
        return boxDistance(o, d,
                           fromBullet(static_cast<const btBoxShape*>(body.shape.get())->getHalfExtentsWithMargin()));
    return std::nullopt;
}

// A ray against a box, where the answer is plain: it misses the box widened by the margin, or it
// starts outside that and also meets the box narrowed by it (well inside a face's edges). Bullet's
// cast agrees there; near an edge, inside, or on another shape, it has the word (Unsure).
struct PlainHit {
    enum { Miss, Hit, Unsure } kind;
    float distance;
};
PlainHit plainBoxHit(const PhysicsBody& body, const Vector3& origin, const Vector3& unit, float margin) {
    if (body.shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return {PlainHit::Unsure, 0};
    const auto [o, d] = inBodyFrame(body, origin, unit);
    const Vector3 half = fromBullet(static_cast<const btBoxShape*>(body.shape.get())->getHalfExtentsWithMargin());
    const auto outer = boxDistance(o, d, half + Vector3(margin));
    if (!outer) return {PlainHit::Miss, 0};
    const auto inner = boxDistance(o, d, glm::max(half - Vector3(margin), Vector3(0)));
    const auto exact = boxDistance(o, d, half);
    if (*outer <= 0 || !inner || !exact || *exact <= 0) return {PlainHit::Unsure, 0};
    return {PlainHit::Hit, *exact};
}

// A ray from one point to another, in the forms the tests below want.
struct RayParts {
    RayParts(const btVector3& from, const btVector3& to)
        : delta(to - from), length(delta.length()), origin(fromBullet(from)), unit(fromBullet(delta / length)) {
        start.setIdentity();
        start.setOrigin(from);
        end.setIdentity();
        end.setOrigin(to);
    }
    btVector3 delta;
    btScalar length;
    Vector3 origin, unit;
    btTransform start, end;
};

// Bullet's broadphase keeps two trees: a body that moves goes into the moving one, and two passes
// later back into the resting one, each time taken out of one tree and put into the other.
using Proxy = btDbvtProxy;
constexpr int kResting = btDbvtBroadphase::STAGECOUNT;  // the stage of the resting tree's bodies

void listAppend(Proxy* item, Proxy*& list) {
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list) list->links[0] = item;
    list = item;
}

// A body straight into the resting tree, as the broadphase's own createProxy would make it
// (with the next id) but for the tree.
btBroadphaseProxy* createResting(btDbvtBroadphase& broadphase, const btVector3& low, const btVector3& high, void* user,
                                 int group, int mask) {
    auto* proxy = new (btAlignedAlloc(sizeof(Proxy), 16)) Proxy(low, high, user, group, mask);
    proxy->stage = kResting;
    proxy->m_uniqueId = ++broadphase.m_gid;
    proxy->leaf = broadphase.m_sets[1].insert(btDbvtVolume::FromMM(low, high), proxy);
    listAppend(proxy, broadphase.m_stageRoots[kResting]);
    return proxy;
}

// The pairs a body that entered the resting tree makes with every body of both trees, lower id
// first, as the broadphase adds them.
struct PairFinder : btDbvt::ICollide {
    PairFinder(btDbvtBroadphase& broadphase, Proxy* self) : broadphase(broadphase), self(self) {}
    void Process(const btDbvtNode* leaf) override {
        auto* other = static_cast<Proxy*>(leaf->data);
        if (other == self) return;
        Proxy* first = self;
        Proxy* second = other;
        if (first->m_uniqueId > second->m_uniqueId) std::swap(first, second);
        broadphase.m_paircache->addOverlappingPair(first, second);
        ++broadphase.m_newpairs;
    }
    btDbvtBroadphase& broadphase;
    Proxy* self;
};

void findPairsOf(btDbvtBroadphase& broadphase, Proxy* proxy) {
    PairFinder finder(broadphase, proxy);
    for (btDbvt& set : broadphase.m_sets)
        if (set.m_root) set.collideTV(set.m_root, proxy->leaf->volume, finder);
    broadphase.m_needcleanup = true;
}

}  // namespace

// Bounding boxes are brought up to date by the bodies that moved (World::followMoved), not all of
// them before every collision pass.
class MovedAabbsWorld : public btCollisionWorld {
public:
    using btCollisionWorld::btCollisionWorld;
    void updateAabbs() override {}

    // addCollisionObject with the box the body's bounds give it (World::bounds), as one entry into
    // the broadphase. resting: straight into the broadphase's resting tree.
    void addFollowed(btCollisionObject* object, const btVector3& low, const btVector3& high, int group, int mask,
                     bool resting) {
        object->setWorldArrayIndex(m_collisionObjects.size());
        m_collisionObjects.push_back(object);
        if (resting) {
            object->setBroadphaseHandle(
                createResting(static_cast<btDbvtBroadphase&>(*getBroadphase()), low, high, object, group, mask));
            return;
        }
        object->setBroadphaseHandle(getBroadphase()->createProxy(low, high, object->getCollisionShape()->getShapeType(),
                                                                 object, group, mask, m_dispatcher1));
    }

    void moveBounds(btCollisionObject* object, const btVector3& low, const btVector3& high) {
        getBroadphase()->setAabb(object->getBroadphaseHandle(), low, high, m_dispatcher1);
    }
};

// Bullet's own pools hold 4096 contacts and as many pair algorithms (about 4.4 MB, all touched
// as the free lists are made); a level has at most a handful of pairs at once (6 measured over
// every level, autoplayed). Past the pools Bullet takes memory from the heap, which a frame of
// the game never needs.
btDefaultCollisionConstructionInfo pooled() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = PhysicsWorld::kPooledPairs;
    info.m_defaultMaxCollisionAlgorithmPoolSize = PhysicsWorld::kPooledPairs;
    return info;
}

struct PhysicsWorld::World {
    SphereBoxAlgorithm::CreateFunc sphereBox, boxSphere;
    btDefaultCollisionConfiguration configuration{pooled()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    MovedAabbsWorld world{&dispatcher, &broadphase, &configuration};
    std::unordered_map<std::uint64_t, PhysicsBody*, std::hash<std::uint64_t>, std::equal_to<std::uint64_t>,
                       collision_memory::Allocator<std::pair<const std::uint64_t, PhysicsBody*>>>
        bodies;
    using Pairs = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
    Pairs touching;  // sorted, from the last tick
    std::uint64_t nextId = 0;
    // Buffers kept between ticks, so that a tick allocates nothing.
    Pairs now, previous;
    std::vector<std::shared_ptr<Component>> components;
    std::vector<PhysicsBody*> added;  // not yet in the world (some may have entered on a ray)

    World() {
        boxSphere.m_swapped = true;
        directSphereBox(true);
        dispatcher.setNearCallback(&World::nearPlaced);
        added.reserve(64);
        touching.reserve(64);
        now.reserve(64);
        previous.reserve(64);
    }

    // The body takes the object's place and size. A body new to the world, or one whose shape
    // changes, enters the broadphase once, already where it belongs. A body that only spun in
    // place keeps its bounds, and takes its new turn when the collision library next needs it.
    // atFrameEnd: entering at the end of a frame (enterAdded), not at a step or ray.
    void follow(PhysicsBody& body, bool atFrameEnd = false) {
        if (spinsInPlace(body)) {
            if (body.uidPending) takeUid(body);
            body.placementDue = true;
            body.followedVersion = body.owner->transformVersion();
            return;
        }
        GameObject& object = *body.owner;
        Vector3 scale = object.lossyScale();
        const bool entering = !body.object || scale != body.shapeScale;
        int uid = 0;
        if (body.uidPending && !entering) takeUid(body);
        if (entering) {
            if (body.object) {
                leave(body);
            } else {
                body.object = makeObject(body);
                if (scale == body.shapeScale)
                    uid = body.reservedUid;
                else if (atFrameEnd)
                    uid = kUidLater;
            }
            body.shape = makeShape(*body.collider, scale);
            body.turn.known = false;
            body.object->setCollisionShape(body.shape.get());
            body.shapeScale = scale;
        }
        bool turnedNow = false;
        const PhysicsBody::Turn& turn = turned(body, scale, turnedNow);
        const btTransform transform(turn.basis, toBullet(object.position() + turn.turnedCenter));
        // A body not turned since it was last followed still has the basis it had then.
        if (!entering && turnedNow && !body.turns && body.shape->getShapeType() == BOX_SHAPE_PROXYTYPE &&
            !(body.object->getWorldTransform().getBasis() == transform.getBasis()) && upright(transform))
            body.turns = true;
        body.object->setWorldTransform(transform);
        body.placementDue = false;
        body.followedVersion = object.transformVersion();
        body.rest.spinsInPlace = false;
        if (entering) {
            insert(body, uid);
            return;
        }
        if (body.collider->raysOnly) return;  // not in the broadphase: its transform is all there is
        btVector3 low, high;
        bounds(body, low, high);
        const btBroadphaseProxy& proxy = *body.object->getBroadphaseHandle();
        if (!sameBounds(proxy, low, high)) world.moveBounds(body.object.get(), low, high);
        noteRest(body, transform);
    }

    // The body's turn for the object's rotation and the scale, made again only when either
    // changed: the same basis and turned centre as placement makes.
    // turnedNow: made again now.
    static const PhysicsBody::Turn& turned(PhysicsBody& body, const Vector3& scale, bool& turnedNow) {
        const Quaternion rotation = body.owner->rotation();
        const Vector3& center = body.collider->center;
        PhysicsBody::Turn& turn = body.turn;
        if (turn.known && sameBits(rotation, turn.rotation) && sameBits(scale, turn.scale) &&
            sameBits(center, turn.center))
            return turn;
        turnedNow = true;
        turn.known = true;
        turn.rotation = rotation;
        turn.scale = scale;
        turn.center = center;
        turn.basis.setRotation(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w));
        turn.turnedCenter = rotation * (center * scale);
        turn.extentKnown = false;
        return turn;
    }

    // Where the body's object puts its collision object.
    static btTransform placement(const PhysicsBody& body, const Vector3& scale) {
        const GameObject& object = *body.owner;
        const Quaternion rotation = object.rotation();
        const Vector3 origin = object.position() + rotation * (body.collider->center * scale);
        btTransform transform;
        transform.setOrigin(toBullet(origin));
        transform.setRotation(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w));
        return transform;
    }

    // Brings a lagging collision object to its object: the object is as it was when the body was
    // last followed, so this is the transform that follow would have set.
    static void place(PhysicsBody& body) {
        if (!body.placementDue) return;
        body.object->setWorldTransform(placement(body, body.owner->lossyScale()));
        body.placementDue = false;
    }

    // Every pair's test, with both bodies where their objects are.
    static void nearPlaced(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
        for (const btBroadphaseProxy* proxy : {pair.m_pProxy0, pair.m_pProxy1})
            place(*static_cast<PhysicsBody*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer()));
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    }

    // A quaternion that turns only about the upright axis, and is far from zero (so that its
    // basis, as Bullet makes it, is exactly upright).
    static bool turnsOnlyUpright(const Quaternion& q) {
        return q.x == 0 && q.z == 0 && std::isfinite(q.y) && std::isfinite(q.w) && q.y * q.y + q.w * q.w > 0.5f;
    }

    // A pillar spun about its own upright axis through its centre, with its place, scale and
    // parent as they were, has the same bounds to the last bit: a yaw moves no point of that
    // axis, and the bounds are the cylinder the pillar sweeps.
    void noteRest(PhysicsBody& body, const btTransform& transform) const {
        const GameObject& object = *body.owner;
        const GameObject* parent = object.parent();
        const Vector3& center = body.collider->center;
        PhysicsBody::Rest& rest = body.rest;
        rest.spinsInPlace = body.turns && upright(transform) && center.x == 0 && center.z == 0 &&
                            turnsOnlyUpright(object.localRotation()) &&
                            (!parent || turnsOnlyUpright(parent->rotation()));
        if (!rest.spinsInPlace) return;
        rest.parent = parent;
        rest.parentSerial = parent ? parent->serial() : 0;
        rest.parentVersion = parent ? parent->transformVersion() : 0;
        rest.localPosition = object.localPosition();
        rest.localScale = object.localScale();
        rest.center = center;
        rest.offset = offset;
    }

    template <class T>
    static bool sameBits(const T& a, const T& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }

    bool spinsInPlace(const PhysicsBody& body) const {
        const PhysicsBody::Rest& rest = body.rest;
        if (!rest.spinsInPlace || frameMoved) return false;
        const GameObject& object = *body.owner;
        const GameObject* parent = object.parent();
        if (parent != rest.parent) return false;
        if (parent && (parent->serial() != rest.parentSerial || parent->transformVersion() != rest.parentVersion))
            return false;
        return turnsOnlyUpright(object.localRotation()) && sameBits(object.localPosition(), rest.localPosition) &&
               sameBits(object.localScale(), rest.localScale) && sameBits(body.collider->center, rest.center) &&
               sameBits(offset, rest.offset);
    }

    // The broadphase holds every body where it would be had the world never been moved (world
    // shifts move nearly everything by one displacement): shifted bodies keep their boxes there,
    // and only those that stayed behind are moved in it.
    Vector3 offset{0, 0, 0};

    // A box about the body in the broadphase's frame: the shape's box widened by the contact
    // threshold and by a little more, so that a body moved back and forth by a world shift (with
    // the rounding of both moves) is still inside it. A box that turns about its upright axis
    // (a spinning pearl) is bounded by the cylinder it sweeps, so its turns leave the box as it is.
    void bounds(PhysicsBody& body, btVector3& low, btVector3& high) const {
        const btTransform& transform = body.object->getWorldTransform();
        const btVector3& extent = boundsExtent(body, transform);
        low = transform.getOrigin() - extent;
        high = transform.getOrigin() + extent;
        const btVector3 shift = toBullet(offset);
        low += shift;
        high += shift;
        // The largest, as std::max over the list would take it (the first of equals).
        btScalar reach = std::fabs(low.x());
        reach = larger(reach, std::fabs(low.y()));
        reach = larger(reach, std::fabs(low.z()));
        reach = larger(reach, std::fabs(high.x()));
        reach = larger(reach, std::fabs(high.y()));
        reach = larger(reach, std::fabs(high.z()));
        const btScalar pad = gContactBreakingThreshold + kRoundingRoom + reach * kRoundingPerUnit;
        low -= btVector3(pad, pad, pad);
        high += btVector3(pad, pad, pad);
    }
    static btScalar larger(btScalar kept, btScalar next) { return kept < next ? next : kept; }

    // Half the body's bounds about its origin, for its turn: the shape's own box (as the shape
    // gives it about a zero origin, to the bit what it adds to any origin), or the swept cylinder.
    static const btVector3& boundsExtent(PhysicsBody& body, const btTransform& transform) {
        PhysicsBody::Turn& turn = body.turn;
        const bool swept = body.turns && upright(transform);
        if (turn.known && turn.extentKnown && turn.extentSwept == swept) return turn.extent;
        if (swept) {
            const btVector3 half = static_cast<const btBoxShape&>(*body.shape).getHalfExtentsWithMargin();
            const btScalar r = std::sqrt(half.x() * half.x() + half.z() * half.z());
            turn.extent = btVector3(r, half.y(), r);
        } else {
            btVector3 low, high;
            body.shape->getAabb(btTransform(transform.getBasis(), btVector3(0, 0, 0)), low, high);
            turn.extent = high;
        }
        turn.extentKnown = true;
        turn.extentSwept = swept;
        return turn.extent;
    }
    static constexpr btScalar kRoundingRoom = 1e-4f;
    static constexpr btScalar kRoundingPerUnit = 1e-6f;  // several float steps at any coordinate

    // The box the body holds is still good: within the rounding room of the one it would be given.
    static bool sameBounds(const btBroadphaseProxy& proxy, const btVector3& low, const btVector3& high) {
        for (int axis = 0; axis < 3; ++axis) {
            const btScalar room = kRoundingRoom + std::fabs(high[axis]) * kRoundingPerUnit;
            if (std::fabs(proxy.m_aabbMin[axis] - low[axis]) > room ||
                std::fabs(proxy.m_aabbMax[axis] - high[axis]) > room)
                return false;
        }
        return true;
    }

    void directSphereBox(bool direct) {
        btCollisionAlgorithmCreateFunc* sphereFirst =
            direct ? &sphereBox
                   : configuration.getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE);
        btCollisionAlgorithmCreateFunc* boxFirst =
            direct ? &boxSphere
                   : configuration.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE);
        dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, sphereFirst);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, boxFirst);
    }

    static bool upright(const btTransform& transform) {
        return transform.getBasis()[1][1] > btScalar(1) - btScalar(1e-6);
    }

    static std::unique_ptr<btCollisionObject> makeObject(const PhysicsBody& body) {
        auto object = std::make_unique<btCollisionObject>();
        object->setUserIndex(static_cast<int>(body.id));
        object->setUserPointer(const_cast<PhysicsBody*>(&body));
        if (body.collider->isTrigger)
            object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        return object;
    }

    // A body resized before it entered took a new broadphase id where the resize was found: at
    // the next step or ray. One that enters at the end of a frame takes it there too (no pair is
    // made before: bodies added since the last step are paired at the next one).
    static constexpr int kUidLater = -1;
    void takeUid(PhysicsBody& body) {
        ++broadphase.m_gid;
        if (!body.collider->raysOnly) body.object->getBroadphaseHandle()->m_uniqueId = broadphase.m_gid;
        body.uidPending = false;
    }

    // uid: the broadphase id the body was given when it was added, 0 for a new one, or kUidLater.
    void insert(PhysicsBody& body, int uid = 0) {
        const Collider& collider = *body.collider;
        if (collider.raysOnly) {
            // Rays test these one by one (they are few and large: in the broadphase's trees they
            // would overlap nearly everything). The ids they would have taken there are counted
            // all the same, so that every other body keeps the id it always had.
            rayTargets.push_back(&body);
            if (uid == 0) ++broadphase.m_gid;
            body.uidPending = uid == kUidLater;
            return;
        }
        int group = kSolidGroup;
        int mask = kTriggerGroup | kRayGroup;
        if (collider.raysOnly) {
            group = kRayTargetGroup;
            mask = kRayGroup;
        } else if (collider.isTrigger) {
            group = kTriggerGroup;
            mask = kSolidGroup | kTriggerGroup | kRayGroup;
        }
        btVector3 low, high;
        bounds(body, low, high);
        world.addFollowed(body.object.get(), low, high, group, mask, resting);
        if (resting) enteredResting.push_back(&body);
        body.uidPending = uid == kUidLater;
        if (uid != 0) {
            body.object->getBroadphaseHandle()->m_uniqueId = body.uidPending ? 0 : uid;
            --broadphase.m_gid;
        }
    }

    // A body not yet in the world has always moved; after a world shift every body has, in the
    // broadphase's frame (those shifted back where they were, the others away).
    bool moved(const PhysicsBody& body) const {
        return frameMoved || !body.object || body.owner->transformVersion() != body.followedVersion;
    }
    bool frameMoved = false;  // the broadphase's frame moved since the bodies were last followed

    // Only the bodies whose objects moved since they were last followed. After a world shift, or
    // when many bodies came in at once, their new overlaps are found in one pass over the whole
    // tree at the next tick rather than one search per body as it is moved.
    void followMoved() {
        if (frameMoved || added.size() >= kManyMoved) broadphase.m_deferedcollide = true;
        added.clear();  // every body is in the world after this
        for (auto& [id, body] : bodies) {
            if (moved(*body))
                follow(*body);
            else if (body->uidPending)
                takeUid(*body);
        }
        frameMoved = false;
    }
    static constexpr std::size_t kManyMoved = 64;  // more than a frame's copies, less than a level's

    // After a world shift: what the next step would do first, done at the end of the shift's
    // frame. The bodies made in it went straight into the resting tree (where the broadphase
    // would have moved them two steps later), and their pairs are found there, each body's by one
    // search. Broadphase ids still pending are taken first, in the order the next step would take
    // them, before any pair can hold one.
    void settle() {
        for (auto& [id, body] : bodies) {
            // A body that entered just now is where a follow would put it again.
            const bool entered = std::exchange(body->enteredNow, false);
            if (!entered && moved(*body))
                follow(*body);
            else if (body->uidPending)
                takeUid(*body);
        }
        frameMoved = false;
        for (PhysicsBody* body : enteredResting)
            findPairsOf(broadphase, static_cast<Proxy*>(body->object->getBroadphaseHandle()));
        enteredResting.clear();
    }
    std::vector<PhysicsBody*> enteredResting;  // in this frame's settle
    // Out of the collision world, wherever the body is.
    void leave(PhysicsBody& body) {
        if (body.collider->raysOnly)
            std::erase(rayTargets, &body);
        else
            world.removeCollisionObject(body.object.get());
    }

    // One body against the ray. Bullet's cast iterates long on a large box and a long ray: where
    // the hit is plain it is taken at its exact distance instead.
    static void rayTestBody(const btCollisionObject* object, const RayParts& ray,
                            btCollisionWorld::RayResultCallback& result) {
        auto& body = *static_cast<PhysicsBody*>(object->getUserPointer());
        place(body);
        const PlainHit plain = plainBoxHit(body, ray.origin, ray.unit, gContactBreakingThreshold);
        if (plain.kind == PlainHit::Miss) return;
        if (plain.kind == PlainHit::Unsure) {
            btCollisionWorld::rayTestSingle(ray.start, ray.end, const_cast<btCollisionObject*>(object),
                                            object->getCollisionShape(), object->getWorldTransform(), result);
            return;
        }
        const btScalar fraction = plain.distance / ray.length;
        if (!(fraction < result.m_closestHitFraction)) return;
        btCollisionWorld::LocalRayResult hit(object, nullptr, -ray.delta / ray.length, fraction);
        result.addSingleResult(hit, true);
    }

    // btCollisionWorld::rayTest, with each body met as rayTestBody meets it: the broadphase's
    // trees in their order, then the ray targets.
    void rayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result) {
        const RayParts ray(from, to);
        struct Visit : btBroadphaseRayCallback {
            Visit(const RayParts& ray, btCollisionWorld::RayResultCallback& result) : ray(ray), result(result) {
                btVector3 direction = ray.delta;
                direction.normalize();
                for (int axis = 0; axis < 3; ++axis) {
                    m_rayDirectionInverse[axis] =
                        direction[axis] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[axis];
                    m_signs[axis] = m_rayDirectionInverse[axis] < btScalar(0);
                }
                m_lambda_max = direction.dot(ray.delta);
            }
            bool process(const btBroadphaseProxy* proxy) override {
                if (result.m_closestHitFraction == btScalar(0)) return false;
                auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
                if (result.needsCollision(object->getBroadphaseHandle())) rayTestBody(object, ray, result);
                return true;
            }
            const RayParts& ray;
            btCollisionWorld::RayResultCallback& result;
        } visit(ray, result);
        const btVector3 shift = toBullet(offset);
        broadphase.rayTest(from + shift, to + shift, visit);
        for (PhysicsBody* target : rayTargets) {
            if (result.m_closestHitFraction == btScalar(0)) return;
            rayTestBody(target->object.get(), ray, result);
        }
    }
    std::vector<PhysicsBody*> rayTargets;  // bodies that answer rays only, as they entered

    bool settleAtFrameEnd = false;  // a world shift in this frame
    bool resting = false;           // bodies go straight into the resting tree

    void collide() {
        world.performDiscreteCollisionDetection();
        broadphase.m_deferedcollide = false;
    }
};

std::unique_ptr<PhysicsWorld::World> PhysicsWorld::makeWorld() {
    collision_memory::install();  // before Bullet's first allocation
    return std::make_unique<World>();
}

PhysicsWorld::PhysicsWorld(SceneHost& host) : world_(makeWorld()), host_(host) {}

PhysicsWorld::~PhysicsWorld() {
    for (auto& [id, body] : world_->bodies)
        if (body->object) world_->leave(*body);
}

// The body enters the collision world at the next step or ray, where its object is by then: a
// copy is placed and sized after its components are enabled.
void PhysicsWorld::add(Collider& collider) {
    if (collider.body()) return;
    auto body = std::make_unique<PhysicsBody>();
    body->id = ++world_->nextId;
    body->collider = &collider;
    body->owner = &collider.gameObject();
    // The broadphase orders the two bodies of a pair by their ids, given as they enter; the id
    // is taken now, as if the body entered here, so that pairs keep the order they always had.
    // A body that is resized before it enters takes a new one, as a resized body does.
    body->reservedUid = ++world_->broadphase.m_gid;
    body->shapeScale = collider.gameObject().lossyScale();
    world_->bodies[body->id] = body.get();
    world_->added.push_back(body.get());
    world_->broadphase.m_deferedcollide = true;  // bodies come in batches: found at the next tick
    collider.setBody(std::move(body));
}

void PhysicsWorld::remove(Collider& collider) {
    std::unique_ptr<PhysicsBody> body = collider.takeBody();
    if (!body) return;
    if (body->object)
        world_->leave(*body);
    else
        std::erase(world_->added, body.get());
    world_->bodies.erase(body->id);
}

void PhysicsWorld::enterAdded() {
    World& w = *world_;
    w.resting = w.settleAtFrameEnd;
    for (PhysicsBody* body : w.added)
        if (!body->object) {
            w.follow(*body, true);
            body->enteredNow = w.settleAtFrameEnd;
        }
    w.added.clear();
    if (w.settleAtFrameEnd) w.settle();
    w.settleAtFrameEnd = false;
    w.resting = false;
}

void PhysicsWorld::worldMoved(const Vector3& by) {
    world_->offset -= by;
    world_->frameMoved = true;
    world_->settleAtFrameEnd = true;
}

void PhysicsWorld::setDirectSphereBox(bool direct) { world_->directSphereBox(direct); }

std::size_t PhysicsWorld::bodyCount() const { return world_->bodies.size(); }

namespace {

// components: a buffer for the object's components as they were when the contact was found.
void dispatchTrigger(SceneHost& host, Collider& self, Collider& other, bool enter,
                     std::vector<std::shared_ptr<Component>>& components) {
    std::shared_ptr<GameObject> keep = self.gameObject().shared_from_this();
    components.assign(keep->components().begin(), keep->components().end());
    struct Release {
        std::vector<std::shared_ptr<Component>>& list;
        ~Release() { list.clear(); }
    } release{components};
    for (const auto& component : components) {
        if (!(component->callbackBits() & kHasTriggers) || !component->isActiveAndEnabled()) continue;
        if (!other.body()) return;  // the other side went away during a callback
        host.guard(*component, enter ? "onTriggerEnter" : "onTriggerStay", [&] {
            if (enter)
                component->onTriggerEnter(other);
            else
                component->onTriggerStay(other);
        });
    }
}

}  // namespace

void PhysicsWorld::step() {
    World& w = *world_;
    w.followMoved();
    w.collide();

    World::Pairs& now = w.now;
    now.clear();
    btDispatcher* dispatcher = w.world.getDispatcher();
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        bool overlapping = false;
        for (int c = 0; c < manifold->getNumContacts() && !overlapping; ++c)
            overlapping = manifold->getContactPoint(c).getDistance() <= 0.0f;
        if (!overlapping) continue;
        auto a = static_cast<std::uint64_t>(manifold->getBody0()->getUserIndex());
        auto b = static_cast<std::uint64_t>(manifold->getBody1()->getUserIndex());
        now.emplace_back(std::min(a, b), std::max(a, b));
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    World::Pairs& previous = w.previous;
    previous.swap(w.touching);
    w.touching.assign(now.begin(), now.end());

    for (const auto& pair : now) {
        auto first = w.bodies.find(pair.first);
        auto second = w.bodies.find(pair.second);
        if (first == w.bodies.end() || second == w.bodies.end()) continue;
        Collider& a = *first->second->collider;
        Collider& b = *second->second->collider;
        if (!a.isTrigger && !b.isTrigger) continue;
        bool enter = !std::binary_search(previous.begin(), previous.end(), pair);
        std::shared_ptr<Component> keepA = a.shared_from_this();
        std::shared_ptr<Component> keepB = b.shared_from_this();
        dispatchTrigger(host_, a, b, enter, w.components);
        if (a.body() && b.body()) dispatchTrigger(host_, b, a, enter, w.components);
    }
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                bool hitTriggers) {
    World& w = *world_;
    w.followMoved();
    float length = maxDistance > 0 ? maxDistance : kUnlimitedRay;
    float norm = glm::length(direction);
    if (norm <= 0) return std::nullopt;
    Vector3 end = origin + direction / norm * length;
    btCollisionWorld::ClosestRayResultCallback result(toBullet(origin), toBullet(end));
    result.m_collisionFilterGroup = kRayGroup;
    result.m_collisionFilterMask = kRayTargetGroup | kSolidGroup | (hitTriggers ? kTriggerGroup : 0);
    w.rayTest(toBullet(origin), toBullet(end), result);
    if (!result.hasHit()) return std::nullopt;
    auto* body = static_cast<PhysicsBody*>(result.m_collisionObject->getUserPointer());
    RaycastHit hit;
    hit.point = fromBullet(result.m_hitPointWorld);
    // Bullet's convex cast is only near the surface on large shapes: place the point exactly.
    if (auto exact = exactDistance(*body, origin, direction / norm)) hit.point = origin + direction / norm * *exact;
    hit.distance = glm::length(hit.point - origin);
    hit.collider = body->collider;
    hit.objectName = body->collider->gameObject().name();
    hit.objectTag = body->collider->gameObject().tag();
    return hit;
}

}  // namespace platform
