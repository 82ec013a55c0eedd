// A scene object: name, tag, active flag, transform (kept local to the parent; world values are
// derived), children by index and components. Owned by its scene; code keeps Ref<GameObject>.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Vector3.h"
#include "platform/scene/Ref.h"

namespace platform {

class Component;
class Scene;
class Engine;
class SceneHost;
class CopyPool;
namespace detail {
struct LifeEnd;
}

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    // Objects are made by a scene (Scene::createObject) or by copying a template.
    GameObject(std::string name, Scene& scene, std::uint64_t serial);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string_view name);  // reuses the name's room
    const std::string& tag() const { return tag_; }
    void setTag(std::string_view tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    // Active only when it and all its parents are; only then do its components tick.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // Transform. Angles in degrees.
    Vector3 position() const;
    void setPosition(const Vector3& world);
    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(const Vector3& local) {
        aboutToMove();
        localPosition_ = local;
        transformChanged();
    }
    Quaternion rotation() const;
    void setRotation(const Quaternion& world);
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(const Quaternion& local) {
        aboutToMove();
        localRotation_ = local;
        transformChanged();
    }
    Vector3 eulerAngles() const;
    void setEulerAngles(const Vector3& worldDegrees);
    Vector3 localScale() const { return localScale_; }
    Vector3 lossyScale() const;  // the product of the scales up the chain
    void setLocalScale(const Vector3& scale) {
        aboutToMove();
        localScale_ = scale;
        transformChanged();
    }
    Vector3 forward() const;
    Vector3 up() const;
    Vector3 right() const;
    // Turns about the object's own axes by Euler angles in degrees.
    void rotate(const Vector3& eulerDegrees);
    // Turns the object so that its forward direction points at target.
    void lookAt(const Vector3& target, const Vector3& worldUp = {0, 1, 0});
    const Matrix4& localToWorld() const;
    // Changes whenever the world transform may have changed (this object's or a parent's).
    std::uint64_t transformVersion() const { return transformVersion_; }
    // For an object that follows another in frame ticks (a camera after the fish): drawn moved
    // as the leader is between physics ticks, so that the two stay together on the screen.
    void setDrawnWith(GameObject* leader);

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    // Keeps the world position, rotation and scale unless worldStays is false.
    void setParent(GameObject* parent, bool worldStays = true);
    std::size_t childCount() const { return children_.size(); }
    GameObject& child(std::size_t index) const;  // MissingReference when out of range
    const std::vector<GameObject*>& children() const { return children_; }
    GameObject* findChild(std::string_view name) const;

    // Components.
    template <class T, class... Args>
    T& addComponent(Args&&... args);
    template <class T>
    T* getComponent() const;
    template <class T>
    Ref<T> componentRef() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    std::vector<T*> getComponentsInChildren() const;  // this object and all below, depth first
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    Scene& scene() const { return *scene_; }
    SceneHost& host() const;
    std::uint64_t serial() const { return serial_; }  // creation order, unique per engine
    bool isDestroyPending() const { return destroyPending_; }
    Ref<GameObject> ref() { return Ref<GameObject>(shared_from_this()); }

    // Lookups over every loaded scene: active objects only, in creation order.
    static Ref<GameObject> find(std::string_view name);
    static Ref<GameObject> findWithTag(std::string_view tag);
    static std::vector<Ref<GameObject>> findGameObjectsWithTag(std::string_view tag);
    static void findGameObjectsWithTag(std::string_view tag, std::vector<Ref<GameObject>>& into);  // reuses into

    // Copies original (and everything below it) into scene, under parent; see instantiate().
    static Ref<GameObject> cloneInto(const GameObject& original, Scene& scene, GameObject* parent);
    // Adds a component made elsewhere (a copy); creation callbacks follow the engine's rules.
    void adoptComponent(std::shared_ptr<Component> component) { attachComponent(std::move(component)); }
    // Room for this many components, before a copy's are adopted one by one.
    void reserveComponents(std::size_t count) { components_.reserve(count); }

private:
    friend class Scene;
    friend class Engine;
    friend class DrawInterpolation;
    friend class CopyPool;
    friend struct detail::LifeEnd;
    friend void dontDestroyOnLoad(GameObject& object);
    // A copy of a template with no children, made so that it can be kept for reuse once destroyed.
    static std::shared_ptr<GameObject> copyAlone(const GameObject& original, Scene& scene, GameObject* parent,
                                                 CloneMap& map, std::vector<detail::RefBase*>& noted);
    // Puts a kept (or new) copy in the state of a new copy of original, without its components.
    void resetAsCopyOf(const GameObject& original, Scene& scene);
    void attachComponent(std::shared_ptr<Component> component);
    void propagateActivity(bool wasActive);
    void setSceneRecursive(Scene& scene);
    // Called before the transform changes, so drawing can keep where it was in a physics tick.
    void aboutToMove();
    // This object and everything below it moved: the cached world values are stale.
    void transformChanged();
    const Matrix4& worldToLocal() const;  // the inverse of localToWorld
    Ref<GameObject> foundRef();

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    // World values, computed when first asked for after a change (as they were computed uncached).
    struct WorldCache {
        bool hasMatrix = false, hasInverse = false, hasRotation = false, hasEuler = false;
        Matrix4 localToWorld{1.0f};
        Matrix4 worldToLocal{1.0f};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 euler{0, 0, 0};
    };
    mutable WorldCache world_;
    std::uint64_t transformVersion_ = 0;
    std::uint64_t drawTick_ = 0;  // the physics tick it last moved in, and its place in the
    std::size_t drawSlot_ = 0;    // drawing's list of that tick's movers
    std::weak_ptr<GameObject> drawnWith_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::shared_ptr<Component>> components_;
    Scene* scene_;
    std::size_t sceneSlot_ = 0;  // its place in its scene's list
    std::uint64_t serial_;
    // What a reference found by name says once the object is gone; made on the first find.
    std::shared_ptr<const std::string> goneMessage_;
    // Copies that may be kept for reuse: the first template's serial (0 for any other object), whether
    // the pool keeps it, whether its life ended, and its components while it waits.
    std::uint64_t templateSerial_ = 0;
    bool pooled_ = false;
    bool lifeOver_ = false;
    std::vector<std::unique_ptr<Component>> kept_;
};

// Copies of a template (a scene object or a prefab): the whole hierarchy with every component and
// its field values. References inside the copied hierarchy point at the copy's own objects.
// Without a parent the copy goes into the active scene; its local values are the template's.
Ref<GameObject> instantiate(const GameObject& original);
Ref<GameObject> instantiate(const GameObject& original, GameObject& parent);
Ref<GameObject> instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                            GameObject* parent = nullptr);
// Destroyed at the end of the frame; until then it is still found. Destroying twice is harmless.
void destroy(GameObject& object);
void destroy(const Ref<GameObject>& object);
void dontDestroyOnLoad(GameObject& object);

}  // namespace platform

#include "platform/scene/Component.h"

namespace platform {

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    T& result = *component;
    attachComponent(std::move(component));
    return result;
}

template <class T>
T* GameObject::getComponent() const {
    for (const auto& c : components_)
        if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
    return nullptr;
}

template <class T>
Ref<T> GameObject::componentRef() const {
    for (const auto& c : components_)
        if (auto typed = std::dynamic_pointer_cast<T>(c)) return Ref<T>(typed);
    return Ref<T>::missing("no " + detail::readableTypeName(typeid(T)) + " on '" + name_ + "'");
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_)
        if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
    return found;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren() const {
    std::vector<T*> found = getComponents<T>();
    for (GameObject* child : children_) {
        auto below = child->getComponentsInChildren<T>();
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

template <class T>
void Ref<T>::remap(const CloneMap& map) {
    std::shared_ptr<T> current = target_.lock();
    if (!current) return;
    if constexpr (std::is_base_of_v<GameObject, T>) {
        if (const auto* copy = CloneMap::copyOf<GameObject>(map.objects, current.get())) target_ = *copy;
    } else {
        const auto* key = dynamic_cast<const Component*>(current.get());
        if (const auto* copy = CloneMap::copyOf<Component>(map.components, key))
            target_ = std::dynamic_pointer_cast<T>(*copy);
    }
}

}  // namespace platform
