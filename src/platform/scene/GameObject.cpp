/*
 * Holds an object's place in the tree, its transform, its activity and the making of copies. Local
 * position, rotation and scale are the stored truth; world values are worked out on demand and
 * cached until transformChanged clears them for the whole subtree. A change of transform therefore
 * runs in a fixed order: aboutToMove, which lets DrawInterpolation record the old matrix, then the
 * new local value, then transformChanged. Copying goes through cloneInto, which builds the copy by
 * cloneTree or copyAlone and afterwards turns references within the original into references
 * within the copy.
 */
#include "platform/scene/GameObject.h"

#include <algorithm>

#include "platform/scene/CopyPool.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneHost.h"

namespace platform {
namespace {

// m * (p, 1) without the w row, summed in the order glm's matrix product sums (so the same bits).
Vector3 transformPoint(const Matrix4& m, const Vector3& p) {
    Vector3 out;
    for (int row = 0; row < 3; ++row) out[row] = (m[0][row] * p.x + m[1][row] * p.y) + (m[2][row] * p.z + m[3][row]);
    return out;
}

}  // namespace

GameObject::GameObject(std::string name, Scene& scene, std::uint64_t serial)
    : name_(std::move(name)), scene_(&scene), serial_(serial) {}

GameObject::~GameObject() = default;

SceneHost& GameObject::host() const { return scene_->host(); }

void GameObject::setName(std::string_view name) {
    name_.assign(name);
    // The cached message quotes the old name; references already handed out keep the text they
    // were given.
    goneMessage_.reset();
    if (!scene_->isPrefabs()) host().lookupsChanged();
}

void GameObject::setTag(std::string_view tag) {
    if (tag == tag_) return;
    // The old tag is kept for the host, which is told of the change after the object already
    // carries the new one.
    std::string old = std::exchange(tag_, std::string(tag));
    if (!scene_->isPrefabs()) host().objectTagChanged(*this, old);
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* object = this; object; object = object->parent_)
        if (!object->activeSelf_) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (active == activeSelf_) return;
    // Must be read before the flag changes; propagateActivity compares it with the state after.
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    propagateActivity(wasActive);
}

void GameObject::propagateActivity(bool wasActive) {
    bool now = activeInHierarchy();
    // Under an inactive parent a switch of this object's own flag changes nothing in effect, so
    // nobody is told and the children are not visited.
    if (now == wasActive) return;
    if (!scene_->isPrefabs()) host().objectActivityChanged(*this, now);
    // Walks a copy of the list, so that children added or taken away during the notices do not
    // upset the loop. Children that are switched off themselves were inactive before and stay so.
    std::vector<GameObject*> children = children_;
    for (GameObject* child : children)
        if (child->activeSelf_) child->propagateActivity(wasActive);
}

// ---- transform -------------------------------------------------------------------------------

void GameObject::aboutToMove() { host().drawInterpolation().beforeMove(*this); }

void GameObject::setDrawnWith(GameObject* leader) {
    drawnWith_ = leader ? leader->weak_from_this() : std::weak_ptr<GameObject>();
}

void GameObject::transformChanged() {
    // DrawInterpolation compares this count with the one it stored after the ticks to see whether
    // the object has moved since.
    ++transformVersion_;
    world_.hasMatrix = world_.hasInverse = world_.hasRotation = world_.hasEuler = false;
    // Goes down the whole subtree, since each world value below is built from this one; a stale
    // flag left there would give an old matrix.
    for (GameObject* child : children_) child->transformChanged();
}

const Matrix4& GameObject::localToWorld() const {
    if (!world_.hasMatrix) {
        // Read from right to left: a point is scaled, then turned, then moved, and after that
        // taken through the parent's matrix.
        Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                        glm::scale(Matrix4(1.0f), localScale_);
        world_.localToWorld = parent_ ? parent_->localToWorld() * local : local;
        world_.hasMatrix = true;
    }
    return world_.localToWorld;
}

const Matrix4& GameObject::worldToLocal() const {
    if (!world_.hasInverse) {
        world_.worldToLocal = glm::inverse(localToWorld());
        world_.hasInverse = true;
    }
    return world_.worldToLocal;
}

Vector3 GameObject::position() const {
    // The object's own rotation and scale do not move its origin, so its own matrix need not be
    // built.
    return parent_ ? transformPoint(parent_->localToWorld(), localPosition_) : localPosition_;
}

void GameObject::setPosition(const Vector3& world) {
    aboutToMove();
    // The parent's inverse turns the world point into a local one: under an unturned, unscaled
    // parent at x = 10, world x = 12 is stored as 2.
    localPosition_ = parent_ ? transformPoint(parent_->worldToLocal(), world) : world;
    transformChanged();
}

Quaternion GameObject::rotation() const {
    if (!world_.hasRotation) {
        world_.rotation = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
        world_.hasRotation = true;
    }
    return world_.rotation;
}

void GameObject::setRotation(const Quaternion& world) {
    aboutToMove();
    // Taking the parent's rotation off on the left leaves the local part, so that parent times
    // local gives world again. Normalizing keeps rounding errors from building up.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
    transformChanged();
}

Vector3 GameObject::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

Vector3 GameObject::eulerAngles() const {
    if (!world_.hasEuler) {
        world_.euler = eulerFromQuaternion(rotation());
        world_.hasEuler = true;
    }
    return world_.euler;
}

void GameObject::setEulerAngles(const Vector3& worldDegrees) { setRotation(quaternionFromEuler(worldDegrees)); }

Vector3 GameObject::forward() const { return rotation() * Vector3(0, 0, 1); }
Vector3 GameObject::up() const { return rotation() * Vector3(0, 1, 0); }
Vector3 GameObject::right() const { return rotation() * Vector3(1, 0, 0); }

void GameObject::rotate(const Vector3& eulerDegrees) {
    aboutToMove();
    // Multiplied on the right, so the turn is about the object's own axes as they stand now, not
    // the parent's.
    localRotation_ = glm::normalize(localRotation_ * quaternionFromEuler(eulerDegrees));
    transformChanged();
}

void GameObject::lookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 direction = target - position();
    // A target at the object's own place gives no direction to face; the rotation is left as it
    // was.
    if (glm::length(direction) < 1e-6f) return;
    setRotation(lookRotation(direction, worldUp));
}

// ---- hierarchy -------------------------------------------------------------------------------

void GameObject::setParent(GameObject* parent, bool worldStays) {
    if (parent == parent_) return;
    // Climbs from the new parent to its root. Meeting this object there means the parent hangs
    // below it, and the call changes nothing.
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a loop
    // Taken under the old parent; the last step compares it with the activity under the new one.
    bool wasActive = activeInHierarchy();
    // The world values are kept only when asked for: a copy put under its parent needs none.
    Vector3 worldPosition{0}, worldScale{1};
    Quaternion worldRotation{1, 0, 0, 0};
    if (worldStays) {
        worldPosition = position();
        worldRotation = rotation();
        worldScale = lossyScale();
    }
    // Called while the old parent is still in place, because the matrix to record is the one from
    // before the move.
    aboutToMove();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    transformChanged();
    if (parent_) {
        parent_->children_.push_back(this);
        if (&parent_->scene() != scene_) setSceneRecursive(parent_->scene());
    }
    if (worldStays) {
        // The caches were cleared above, so these setters already work against the new parent.
        setPosition(worldPosition);
        setRotation(worldRotation);
        Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3(1.0f);
        // Divides by the size of the parent's scale and puts its sign back: world 2 under a parent
        // of -4 gives 2 / 4 * -1 = -0.5. The lower limit avoids a division by zero; a parent scale
        // of exactly 0 gives a local scale of 0, since its sign is 0.
        localScale_ = worldScale / glm::max(glm::abs(parentScale), Vector3(1e-6f)) * glm::sign(parentScale);
        transformChanged();
    }
    propagateActivity(wasActive);
}

void GameObject::setSceneRecursive(Scene& scene) {
    if (scene_ == &scene) return;
    // The pointer taken from the old scene keeps the object alive until the new scene has adopted
    // it. The old scene is asked while scene_ still names it.
    std::shared_ptr<GameObject> self = scene_->release(*this);
    if (self) scene.adopt(std::move(self));
    scene_ = &scene;
    for (GameObject* child : children_) child->setSceneRecursive(scene);
}

GameObject& GameObject::child(std::size_t index) const {
    if (index >= children_.size())
        throwMissing("'" + name_ + "' has no child " + std::to_string(index) + " (it has " +
                     std::to_string(children_.size()) + ")");
    return *children_[index];
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (GameObject* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

void GameObject::attachComponent(std::shared_ptr<Component> component) {
    component->owner_ = this;
    // Taken before the pointer is moved into the list. The owner is set and the component listed
    // before the host hears of it, so gameObject() works from then on.
    Component& attached = *component;
    components_.push_back(std::move(component));
    host().componentAttached(attached);
}

// ---- lookups and lifetime --------------------------------------------------------------------

Ref<GameObject> GameObject::find(std::string_view name) {
    if (GameObject* found = SceneHost::current().findByName(name)) return found->foundRef();
    return Ref<GameObject>::missing("no active object named '" + std::string(name) + "'");
}

Ref<GameObject> GameObject::foundRef() {
    // Built on the first lookup and shared by later references until the name changes, so repeated
    // lookups make no new string.
    if (!goneMessage_)
        goneMessage_ = std::make_shared<const std::string>("the object named '" + name_ + "' was destroyed");
    return Ref<GameObject>(shared_from_this(), goneMessage_);
}

Ref<GameObject> GameObject::findWithTag(std::string_view tag) {
    if (GameObject* found = SceneHost::current().findFirstWithTag(tag)) return found->ref();
    return Ref<GameObject>::missing("no active object tagged '" + std::string(tag) + "'");
}

std::vector<Ref<GameObject>> GameObject::findGameObjectsWithTag(std::string_view tag) {
    std::vector<Ref<GameObject>> refs;
    findGameObjectsWithTag(tag, refs);
    return refs;
}

void GameObject::findGameObjectsWithTag(std::string_view tag, std::vector<Ref<GameObject>>& into) {
    // Clearing keeps the vector's room, so a caller that passes the same one again seldom
    // allocates.
    into.clear();
    SceneHost::current().visitWithTag(tag, [&](GameObject& object) { into.push_back(object.ref()); });
}

namespace {

std::shared_ptr<GameObject> cloneTree(const GameObject& source, Scene& scene, GameObject* parent, CloneMap& map,
                                      std::vector<detail::RefBase*>& noted) {
    GameObject& copy = scene.createObject(source.name());
    std::shared_ptr<GameObject> held = copy.shared_from_this();
    // Each original is noted with its copy; cloneInto uses these pairs to redirect references once
    // the whole tree exists.
    map.objects.emplace_back(&source, held);
    copy.setTag(source.tag());
    if (!source.activeSelf()) copy.setActive(false);
    // The world place is not kept: the local values set next are the original's, meant relative to
    // the copied parent.
    if (parent) copy.setParent(parent, false);
    copy.setLocalPosition(source.localPosition());
    copy.setLocalRotation(source.localRotation());
    copy.setLocalScale(source.localScale());
    copy.reserveComponents(source.components().size());
    for (const auto& component : source.components()) {
        // While a component is cloned, the references copied with it are gathered in noted. The
        // previous list is put back afterwards, so a copy made within another does not mix the
        // two.
        auto* previous = detail::copiedRefs();
        detail::copiedRefs() = &noted;
        std::shared_ptr<Component> cloned = component->clone();
        detail::copiedRefs() = previous;
        map.components.emplace_back(component.get(), cloned);
        copy.adoptComponent(std::move(cloned));
    }
    for (GameObject* child : source.children()) cloneTree(*child, scene, &copy, map, noted);
    return held;
}

}  // namespace

// Overwrites what an earlier life may have left, so new and reused storage start out alike.
// Activity, transform and parent get plain defaults here; copyAlone sets them from the original
// afterwards.
void GameObject::resetAsCopyOf(const GameObject& original, Scene& scene) {
    name_.assign(original.name_);
    tag_.assign(original.tag_);
    activeSelf_ = true;
    destroyPending_ = false;
    localPosition_ = {0, 0, 0};
    localRotation_ = {1, 0, 0, 0};
    localScale_ = {1, 1, 1};
    world_ = WorldCache{};
    transformVersion_ = 0;
    // Ticks are counted from 1, so 0 matches none that has begun and a mover recorded for the
    // former life is not taken for this one.
    drawTick_ = 0;
    drawSlot_ = 0;
    drawnWith_.reset();
    parent_ = nullptr;
    children_.clear();
    components_.clear();
    scene_ = &scene;
    // A fresh serial makes reused storage count as a new object, also for DrawInterpolation, which
    // does not blend objects made in the current tick.
    serial_ = scene.host().nextSerial();
    goneMessage_.reset();
    // Copies of copies share the first template's kept copies: a level's templates are copies of
    // prefabs made anew with each level, and reuse need not end with the level.
    templateSerial_ = original.templateSerial_ != 0 ? original.templateSerial_ : original.serial_;
}

// Copies an object without children, in storage from the pool if a matching copy waits there, else
// in new storage. Both ways then run the same steps; they differ only in whether a component is
// reset in place or cloned.
std::shared_ptr<GameObject> GameObject::copyAlone(const GameObject& original, Scene& scene, GameObject* parent,
                                                  CloneMap& map, std::vector<detail::RefBase*>& noted) {
    CopyPool& pool = scene.host().copyPool();
    std::unique_ptr<GameObject> storage = pool.take(original);
    const bool reused = storage != nullptr;
    if (!reused) storage = std::make_unique<GameObject>(std::string(), scene, 0);
    storage->resetAsCopyOf(original, scene);
    // Moved out before the life begins. For reused storage the parts match the original's
    // components in number, order and type, as take has checked; for new storage the list is
    // empty.
    std::vector<std::unique_ptr<Component>> parts = std::move(storage->kept_);
    std::shared_ptr<GameObject> held = pool.newLife(storage.release());
    GameObject& copy = *held;
    // Tagged as it joins the scene: the same place in the tag's list as a tag set after it.
    scene.adopt(held);
    map.objects.emplace_back(&original, held);
    if (!original.activeSelf()) copy.setActive(false);
    if (parent) copy.setParent(parent, false);
    // The template's local values in one change (its transform has nothing below it yet).
    copy.aboutToMove();
    copy.localPosition_ = original.localPosition_;
    copy.localRotation_ = original.localRotation_;
    copy.localScale_ = original.localScale_;
    copy.transformChanged();
    copy.reserveComponents(original.components().size());
    for (std::size_t i = 0; i < original.components().size(); ++i) {
        const Component& source = *original.components()[i];
        auto* previous = detail::copiedRefs();
        detail::copiedRefs() = &noted;
        std::unique_ptr<Component> part;
        if (reused) {
            // The part is owned here alone while it is reset, and resetFrom may destroy it and
            // construct it again at the same address.
            part = std::move(parts[i]);
            part->resetFrom(source);
        } else {
            part = source.cloneAlone();
        }
        detail::copiedRefs() = previous;
        // Set after the reset, which clears this flag along with the other marks of the former
        // life.
        part->poolMade_ = true;
        std::shared_ptr<Component> life = pool.newLife(part.release());
        map.components.emplace_back(&source, life);
        copy.adoptComponent(std::move(life));
    }
    parts.clear();
    parts.reserve(original.components().size());
    copy.kept_ = std::move(parts);  // its room, for when it is kept again
    return held;
}

Ref<GameObject> GameObject::cloneInto(const GameObject& original, Scene& scene, GameObject* parent) {
    SceneHost::CreationBatch batch(scene.host());
    CopyPool& pool = scene.host().copyPool();
    // The pool's lists, given back (emptied) before the batch's callbacks run.
    struct Lists {
        CopyPool& pool;
        CopyPool::CopyLists* lent;
        CopyPool::CopyLists own;
        CopyPool::CopyLists& use() { return lent ? *lent : own; }
        ~Lists() {
            if (lent) pool.returnLists();
        }
    } lists{pool, pool.borrowLists(), {}};
    // A copy made while the pool's lists are lent out, as from a callback within another copy,
    // works with its own.
    CopyPool::CopyLists& use = lists.use();
    // Only single objects outside the prefab scene go through the pool; trees and copies made
    // among prefabs are built anew.
    std::shared_ptr<GameObject> root = original.children().empty() && !scene.isPrefabs()
                                           ? copyAlone(original, scene, parent, use.map, use.noted)
                                           : cloneTree(original, scene, parent, use.map, use.noted);
    // Waits until every object and component has its copy, since a reference may point to a part
    // of the tree that was copied later than its holder.
    for (detail::RefBase* ref : use.noted) ref->remap(use.map);
    // Written in place so that room reserved by the pool is used: a copy of "Rock" becomes
    // "Rock(Clone)". As this bypasses setName, the message is dropped and the lookups are told
    // here.
    root->name_.assign(original.name_);
    root->name_.append("(Clone)");
    root->goneMessage_.reset();
    if (!scene.isPrefabs()) scene.host().lookupsChanged();
    return root->ref();
}

Ref<GameObject> instantiate(const GameObject& original) {
    SceneHost& host = SceneHost::current();
    Ref<GameObject> copy = GameObject::cloneInto(original, host.activeScene(), nullptr);
    // The copy has no parent but carries the original's local values. An original at local x = 1
    // under a plain parent at x = 10 is at 11 in the world, and the copy is put there. Scale is
    // not converted and stays the local one.
    copy->setPosition(original.position());
    copy->setRotation(original.rotation());
    return copy;
}

Ref<GameObject> instantiate(const GameObject& original, GameObject& parent) {
    // No world values are set here, so the copy sits relative to parent as the original sits
    // relative to its own.
    return GameObject::cloneInto(original, parent.scene(), &parent);
}

Ref<GameObject> instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                            GameObject* parent) {
    SceneHost& host = SceneHost::current();
    Scene& scene = parent ? parent->scene() : host.activeScene();
    Ref<GameObject> copy = GameObject::cloneInto(original, scene, parent);
    // The place and rotation given are world values, also when there is a parent; the setters turn
    // them into local ones.
    copy->setPosition(position);
    copy->setRotation(rotation);
    return copy;
}

void destroy(GameObject& object) { object.host().requestDestroy(object); }

void destroy(const Ref<GameObject>& object) {
    // A reference whose object is already gone gives null, so destroying it twice through a
    // reference does nothing.
    if (GameObject* target = object.get()) destroy(*target);
}

void dontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent()) root = root->parent();
    // The scene change runs downwards only, so it starts at the root: keeping one child keeps the
    // whole tree it belongs to.
    root->setSceneRecursive(root->host().persistentScene());
}

}  // namespace platform
