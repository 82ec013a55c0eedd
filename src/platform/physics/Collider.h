// Colliders on scene objects: a box or a sphere, solid or a trigger volume, offset by a centre in
// the object's own space and scaled with it. Enabled colliders of active objects are in the
// physics world; triggers report enter and stay to the components of both objects. A collider
// that is there for rays only (raysOnly) answers ray queries and never meets another collider.
#pragma once

#include <memory>

#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace platform {

struct PhysicsBody;

class Collider : public Component {
public:
    Collider();
    Collider(const Collider& other);  // copies the settings, never the body
    ~Collider() override;

    bool isTrigger = false;
    bool raysOnly = false;  // set before it is enabled
    Vector3 center{0, 0, 0};

    void onEnable() override;
    void onDisable() override;

    // What the physics world builds for it (told without a cast: bodies are built by the dozen).
    enum class Shape { Box, Sphere };
    virtual Shape shape() const = 0;

    // Physics side.
    PhysicsBody* body() const { return body_.get(); }
    void setBody(std::unique_ptr<PhysicsBody> body);
    std::unique_ptr<PhysicsBody> takeBody();

private:
    std::unique_ptr<PhysicsBody> body_;
};

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
public:
    BoxCollider() = default;
    explicit BoxCollider(const Vector3& size, bool trigger = false) : size(size) { isTrigger = trigger; }
    Vector3 size{1, 1, 1};
    Shape shape() const override { return Shape::Box; }
};

class SphereCollider : public ComponentOf<SphereCollider, Collider> {
public:
    SphereCollider() = default;
    explicit SphereCollider(float radius, bool trigger = false) : radius(radius) { isTrigger = trigger; }
    float radius = 0.5f;
    Shape shape() const override { return Shape::Sphere; }
};

}  // namespace platform
