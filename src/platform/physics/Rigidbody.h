#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "platform/core/Component.h"

namespace engine {

enum class ForceMode : std::int32_t { Force = 0, Acceleration = 5, Impulse = 1, VelocityChange = 2 };

// Per-axis freezes, as bit flags.
enum class RigidbodyConstraints : std::int32_t {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
inline bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints f) {
    return (static_cast<std::int32_t>(set) & static_cast<std::int32_t>(f)) == static_cast<std::int32_t>(f);
}

class PhysicsWorld;
class Collider;

// A rigid body on this object; colliders on it and on its body-less descendants form its shape.
// Drag follows v <- v * max(0, 1 - drag * dt) after gravity and forces; angular speed is capped at
// maxAngularVelocity (50 rad/s by default).
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    glm::vec3 velocity() const;
    void velocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;  // world space, rad/s
    void angularVelocity(const glm::vec3& w);
    float mass() const { return mass_; }
    void mass(float m);
    float drag() const { return drag_; }
    void drag(float d) { drag_ = d < 0 ? 0 : d; }
    float angularDrag() const { return angularDrag_; }
    void angularDrag(float d) { angularDrag_ = d < 0 ? 0 : d; }
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void maxAngularVelocity(float w) { maxAngularVelocity_ = w; }
    bool isKinematic() const { return isKinematic_; }
    void isKinematic(bool k);
    bool useGravity() const { return useGravity_; }
    void useGravity(bool g);
    RigidbodyConstraints constraints() const { return constraints_; }
    void constraints(RigidbodyConstraints c);
    bool detectCollisions() const { return detectCollisions_; }
    void detectCollisions(bool d);
    // Mass-normalised kinetic energy below which the body may fall asleep; 0 keeps it awake.
    float sleepThreshold() const { return sleepThreshold_; }
    void sleepThreshold(float e);

    glm::vec3 position() const;  // the body's world position (its object's origin)
    glm::quat rotation() const;
    glm::vec3 worldCenterOfMass() const;
    void MovePosition(const glm::vec3& p);
    void MoveRotation(const glm::quat& q);

    void AddForce(const glm::vec3& f, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const glm::vec3& f, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& t, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const glm::vec3& t, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& f, const glm::vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    // Internal: the backend's per-body state (Bullet objects), owned here.
    struct Backend;
    Backend* backend() const { return backend_.get(); }

    // A reused clone's body: the prototype's settings, at rest, awake, no force pending.
    bool reusable() const override { return true; }
    void ResetFrom(const Component& prototype) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnMarkedForDestroy() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    std::unique_ptr<Backend> backend_;
    PhysicsWorld* world_ = nullptr;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 50;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    bool detectCollisions_ = true;
    float sleepThreshold_ = 0.005f;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
};

}  // namespace engine
