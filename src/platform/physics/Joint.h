#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

// A joint between the Rigidbody on this object and connectedBody (or the world when empty).
// Its frames are taken from the poses of both bodies when it first joins the simulation, so
// the bodies keep the relative pose they had then. It breaks when the force or torque it
// applies exceeds breakForce / breakTorque; a break value of 0 breaks it at the next step. A
// broken joint removes itself (the component is destroyed), as in the conventional engine.
// Including this header gives FixedJoint and ConfigurableJoint.
class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void connectedBody(Rigidbody* b);
    float breakForce() const { return breakForce_; }
    void breakForce(float f);
    float breakTorque() const { return breakTorque_; }
    void breakTorque(float t);
    // Anchor in this body's local space; the connected anchor is computed at creation.
    glm::vec3 anchor() const { return anchor_; }
    void anchor(const glm::vec3& a);
    bool broken() const { return broken_; }

    struct Backend;
    Backend* backend() const { return backend_.get(); }

    // Internal, for the physics backend: the angular motion per axis as limits in radians
    // (lower > upper means free) and the break state.
    virtual void AngularLimits(glm::vec3& lower, glm::vec3& upper) const;
    void MarkBroken() { broken_ = true; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnMarkedForDestroy() override;
    void OnDestroy() override;
    // Pushes the current settings into the live joint.
    void Rebuild();

private:
    friend class PhysicsWorld;
    std::unique_ptr<Backend> backend_;
    PhysicsWorld* world_ = nullptr;
    Ref<Rigidbody> connectedBody_;
    float breakForce_ = std::numeric_limits<float>::infinity();
    float breakTorque_ = std::numeric_limits<float>::infinity();
    glm::vec3 anchor_{0};
    bool broken_ = false;
};

}  // namespace engine

#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/FixedJoint.h"
