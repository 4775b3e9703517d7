#pragma once
// Internal to the physics module: the Bullet objects behind the components. Never included
// outside src/platform/physics.
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace bullet {

inline btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

// What a Bullet collision object stands for; its user pointer points at one of these.
enum class ObjectKind : std::uint8_t {
    Body,     // a body's compound of solid colliders
    Static,   // a solid collider without a body
    Trigger,  // a trigger collider, static or following its body
};
struct ObjectTag {
    ObjectKind kind = ObjectKind::Static;
    Rigidbody* body = nullptr;     // the body (Body), or the body a trigger follows
    Collider* collider = nullptr;  // the collider (Static, Trigger)
};

// Identifies the chain of transforms from t to the root and their versions: it changes
// whenever t or an ancestor is written or re-parented.
std::uint64_t ChainHash(const Transform& t);
// World pose of a transform without its scale.
btTransform PoseOf(const Transform& t);
int DepthOf(const Transform& t);

constexpr float kDefaultMargin = 0.04f;

}  // namespace bullet

struct Rigidbody::Backend {
    explicit Backend(Rigidbody& owner);
    ~Backend();

    Rigidbody& owner;
    bullet::ObjectTag tag;
    // The body's shape: its one collider's shape when that sits at the centre of mass
    // unrotated (direct), else a compound of all of them.
    std::unique_ptr<btCompoundShape> compound;
    bool direct = false;
    std::unique_ptr<btRigidBody> body;
    std::vector<Collider*> solids;                        // solid colliders that are part of this body
    std::vector<Collider*> children;                      // those with a shape, in compound child order
    std::vector<Collider*> triggers;                      // trigger colliders following this body
    btVector3 com{0, 0, 0};                               // centre of mass in the object's unscaled frame
    btVector3 unitInertia{1.0f / 6, 1.0f / 6, 1.0f / 6};  // diagonal inertia per unit mass
    // Accumulated until the next step: forces (N), accelerations, torques (N m), angular
    // accelerations.
    btVector3 force{0, 0, 0}, accel{0, 0, 0}, torque{0, 0, 0}, angAccel{0, 0, 0};
    btVector3 preSolveVelocity{0, 0, 0};
    btTransform lastSynced = btTransform::getIdentity();  // pose last exchanged with the scene
    std::uint64_t chainHash = 0;
    std::uint32_t serial = 0;
    int depth = 0;
    int layer = -1;
    bool registered = false;  // enabled and known to the world
    bool inWorld = false;     // added to the Bullet world
    bool shapeDirty = true;
    bool firstSync = true;
    bool hasMovePosition = false, hasMoveRotation = false, moveApplied = false;
    glm::vec3 movePosition{0};
    glm::quat moveRotation{1, 0, 0, 0};
};

struct Collider::Backend {
    Backend();
    ~Backend();

    bullet::ObjectTag tag;
    // Shape storage: the mesh data must outlive the shape, the shape the object.
    std::vector<btVector3> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;       // static or trigger object (not for compound children)
    Rigidbody* body = nullptr;                       // the body it is part of / follows
    btTransform rel = btTransform::getIdentity();    // pose in the body object's unscaled frame
    btTransform local = btTransform::getIdentity();  // pose in the body's centre-of-mass frame
    glm::vec3 builtScale{0};
    float volume = 0;
    std::uint64_t chainHash = 0;
    std::uint32_t serial = 0;
    int layer = -1;
    bool builtOnBody = false;
    bool registered = false;
    bool inWorld = false;  // its own object is in the Bullet world
    bool shapeDirty = true;
    bool needsResolve = true;
};

struct Joint::Backend {
    Backend();
    ~Backend();

    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    btJointFeedback feedback;    // forces and torques the last solve applied
    Rigidbody* bodyA = nullptr;  // bodies the live constraint was made with
    Rigidbody* bodyB = nullptr;
    btTransform frameA = btTransform::getIdentity();  // in A's unscaled object frame
    btTransform frameB = btTransform::getIdentity();  // in B's object frame, or world
    bool framesValid = false;
    bool registered = false;
    bool hadConnected = false;  // a connected body was set (its loss leaves the joint inert)
};

}  // namespace engine
