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
// It breaks when the force or torque it applies exceeds breakForce / breakTorque; a break
// value of 0 breaks it at the next step. A broken joint removes itself (the component is
// destroyed), as in the conventional engine.
class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void connectedBody(Rigidbody* b);
    float breakForce() const { return breakForce_; }
    void breakForce(float f) { breakForce_ = f; }
    float breakTorque() const { return breakTorque_; }
    void breakTorque(float t) { breakTorque_ = t; }
    // Anchor in this body's local space; the connected anchor is computed at creation.
    glm::vec3 anchor() const { return anchor_; }
    void anchor(const glm::vec3& a) { anchor_ = a; }
    bool broken() const { return broken_; }

    struct Backend;
    Backend* backend() const { return backend_.get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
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

class FixedJoint : public Joint {};

enum class ConfigurableJointMotion : std::int32_t { Locked = 0, Limited = 1, Free = 2 };

// Linear motion is locked; angular motion per axis is locked, limited (degrees) or free, and
// can be switched at run time.
class ConfigurableJoint : public Joint {
public:
    ConfigurableJointMotion angularXMotion() const { return ax_; }
    void angularXMotion(ConfigurableJointMotion m) { ax_ = m; Apply(); }
    ConfigurableJointMotion angularYMotion() const { return ay_; }
    void angularYMotion(ConfigurableJointMotion m) { ay_ = m; Apply(); }
    ConfigurableJointMotion angularZMotion() const { return az_; }
    void angularZMotion(ConfigurableJointMotion m) { az_ = m; Apply(); }
    float lowAngularXLimit() const { return lowX_; }
    void lowAngularXLimit(float deg) { lowX_ = deg; Apply(); }
    float highAngularXLimit() const { return highX_; }
    void highAngularXLimit(float deg) { highX_ = deg; Apply(); }
    float angularYLimit() const { return limY_; }
    void angularYLimit(float deg) { limY_ = deg; Apply(); }
    float angularZLimit() const { return limZ_; }
    void angularZLimit(float deg) { limZ_ = deg; Apply(); }

private:
    void Apply();  // pushes the motions and limits into the live joint
    ConfigurableJointMotion ax_ = ConfigurableJointMotion::Free, ay_ = ConfigurableJointMotion::Free,
                            az_ = ConfigurableJointMotion::Free;
    float lowX_ = -45, highX_ = 45, limY_ = 45, limZ_ = 45;
};

}  // namespace engine
