/*
 * Ties a component to the object that owns it. The object's name, the scene host and routines are
 * reached through gameObject(), which throws while there is no owner. Switching a component on or
 * off reaches the host only when its live state really changes.
 */
#include "platform/scene/Component.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneHost.h"

namespace platform {

// A copy starts a life of its own: no owner, no callbacks run yet.
Component::Component(const Component& other) : std::enable_shared_from_this<Component>(), enabled_(other.enabled_) {}

Component::~Component() = default;

void Component::resetAsCopyOf(const Component& source) {
    owner_ = nullptr;
    enabled_ = source.enabled_;
    awoken_ = started_ = enabledCalled_ = false;
    poolMade_ = pooled_ = lifeOver_ = false;
}

GameObject& Component::gameObject() const {
    if (!owner_) throwMissing("component is not on a scene object");
    return *owner_;
}

SceneHost& Component::host() const { return gameObject().host(); }

const std::string& Component::name() const { return gameObject().name(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    bool wasLive = isActiveAndEnabled();
    enabled_ = enabled;
    // Before awake, off any object or among prefabs only the flag changes; on an inactive object
    // the live state stays false, so the host hears nothing either.
    if (!awoken_ || !owner_ || owner_->scene().isPrefabs()) return;
    if (wasLive != isActiveAndEnabled()) host().objectComponentToggled(*this);
}

void Component::startRoutine(Routine routine) { host().startRoutine(*this, std::move(routine)); }

}  // namespace platform
