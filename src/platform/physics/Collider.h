#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

// Base of the collider shapes. A collider joins the nearest Rigidbody on its object or an
// ancestor (as a part of that body's compound shape), or is static when there is none.
// Including this header gives every shape (BoxCollider, SphereCollider, CapsuleCollider,
// MeshCollider).
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void isTrigger(bool t);
    // The body this collider is part of while it is in the simulation (else the nearest
    // Rigidbody on the object or above it).
    Rigidbody* attachedRigidbody() const;
    float friction() const { return friction_; }
    void friction(float f);
    float bounciness() const { return bounciness_; }
    void bounciness(float b);

    // World-space bounds (centre and half extents), from the backend once in the world.
    glm::vec3 boundsCenter() const;
    glm::vec3 boundsExtents() const;

    struct Backend;
    Backend* backend() const { return backend_.get(); }

    // Internal, for the physics backend: builds the shape at the given world scale, on a
    // body (convex) or static. Returns false when there is nothing to build (empty mesh).
    virtual bool BuildShape(Backend& b, const glm::vec3& scale, bool onBody) const = 0;
    // Offset of the shape in the object's local space.
    virtual glm::vec3 ShapeCenter() const { return glm::vec3(0); }

    // A reused clone's collider: the prototype's settings and shape; the shape built in its
    // previous life is kept when it is the same.
    bool reusable() const override { return true; }
    void ResetFrom(const Component& prototype) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnMarkedForDestroy() override;
    void OnDestroy() override;
    // The shape changed (size, radius...): rebuild it in the world.
    void ShapeChanged();
    // Copies the shape's own settings from a collider of the same type; true when they differ.
    virtual bool CopyShapeFrom(const Collider& prototype) = 0;

private:
    friend class PhysicsWorld;
    std::unique_ptr<Backend> backend_;
    PhysicsWorld* world_ = nullptr;
    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0;
};

}  // namespace engine

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
