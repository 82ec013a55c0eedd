/*
 * Enters a collider into the physics world while it is enabled; the world makes the body, the
 * collider owns it.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneHost.h"

namespace platform {

// body_ starts null, or add would take the copy for one already entered.
Collider::Collider(const Collider& other)
    : Component(other), isTrigger(other.isTrigger), raysOnly(other.raysOnly), center(other.center) {}

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::onEnable() { host().physics().add(*this); }

void Collider::onDisable() {
    if (body_) host().physics().remove(*this);
}

void Collider::setBody(std::unique_ptr<PhysicsBody> body) { body_ = std::move(body); }

// Leaves body_ null, which step checks between callbacks.
std::unique_ptr<PhysicsBody> Collider::takeBody() { return std::move(body_); }

}  // namespace platform
