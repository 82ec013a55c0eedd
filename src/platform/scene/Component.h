// The base of every component, with the engine callbacks in the order the engine calls them:
// awake (creation), onEnable, start (once, before the first tick), fixedUpdate (physics tick),
// onTriggerEnter / onTriggerStay (in the physics tick), update (frame tick), lateUpdate,
// onDisable, onDestroy. Derive through ComponentOf<T> so that copying and tick lists come free.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Ref.h"

namespace platform {

class GameObject;
class Engine;
class SceneHost;
class Collider;
class Routine;
class CopyPool;
namespace detail {
struct LifeEnd;
}

enum CallbackBits : std::uint32_t {
    kHasUpdate = 1u << 0,
    kHasFixedUpdate = 1u << 1,
    kHasLateUpdate = 1u << 2,
    kHasTriggers = 1u << 3,
};

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject& gameObject() const;
    SceneHost& host() const;
    const std::string& name() const;  // the object's name
    // Enabled components of active objects get callbacks; a disabled renderer is not drawn.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* getComponent() const;
    template <class T>
    Ref<T> self() {
        return Ref<T>(std::dynamic_pointer_cast<T>(shared_from_this()));
    }

    // A timed routine that belongs to this component: it runs at once up to its first wait and
    // ends when the component is destroyed.
    void startRoutine(Routine routine);

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    virtual std::shared_ptr<Component> clone() const = 0;
    // A copy the copy pool may keep once its life ends (see CopyPool).
    virtual std::unique_ptr<Component> cloneAlone() const = 0;
    // Puts this component (of source's type, out of every life) in the state of a new copy of source.
    virtual void resetFrom(const Component& source) = 0;
    virtual std::uint32_t callbackBits() const = 0;
    virtual std::string typeName() const = 0;

protected:
    // The base's part of resetFrom for a type that resets its own fields by assignment.
    void resetAsCopyOf(const Component& source);

private:
    friend class GameObject;
    friend class Engine;
    friend class CopyPool;
    friend struct detail::LifeEnd;
    GameObject* owner_ = nullptr;  // the object outlives its components
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran and onDisable has not
    bool poolMade_ = false;       // made by the copy pool, which may keep it
    bool pooled_ = false;         // kept by the copy pool once its life ends
    bool lifeOver_ = false;
};

// CRTP helper: copying through the copy constructor and the tick lists from what T overrides.
template <class T, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;

    std::shared_ptr<Component> clone() const override { return std::make_shared<T>(static_cast<const T&>(*this)); }
    std::unique_ptr<Component> cloneAlone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
    // A type may reset its fields itself (resetTo, by assignment, so that their room is reused);
    // any other is made again in place by its copy constructor.
    void resetFrom(const Component& source) override {
        const T& from = static_cast<const T&>(source);
        T& self = static_cast<T&>(*this);
        if constexpr (requires { self.resetTo(from); }) {
            this->resetAsCopyOf(source);
            self.resetTo(from);
        } else {
            std::destroy_at(&self);
            std::construct_at(&self, from);
        }
    }
    std::uint32_t callbackBits() const override {
        std::uint32_t bits = 0;
        if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) bits |= kHasUpdate;
        if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) bits |= kHasFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) bits |= kHasLateUpdate;
        if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(Collider&)> ||
                      !std::is_same_v<decltype(&T::onTriggerStay), void (Component::*)(Collider&)>)
            bits |= kHasTriggers;
        return bits;
    }
    std::string typeName() const override { return detail::readableTypeName(typeid(T)); }
};

}  // namespace platform

#include "platform/scene/GameObject.h"

namespace platform {

template <class T>
T* Component::getComponent() const {
    return gameObject().template getComponent<T>();
}

}  // namespace platform
