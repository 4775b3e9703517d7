#pragma once
#include <algorithm>
// Internal to the physics module: the Bullet world of a scene, its bookkeeping and events.
#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/physics/BulletBackend.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

class GameObject;

namespace bullet {

// Keeps a pair only when the layers allow it and a body takes part: trigger pairs need any
// body (kinematic included), contact pairs a dynamic one; parts of one body never pair.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Two colliders touching after a step (a has the lower serial).
struct PairRecord {
    std::uint64_t key = 0;
    Ref<Collider> a, b;
    Ref<Rigidbody> bodyA, bodyB;
    glm::vec3 points[4]{};
    glm::vec3 normals[4]{};  // towards a
    float separations[4]{};
    int count = 0;
    glm::vec3 impulse{0};           // applied to a
    glm::vec3 relativeVelocity{0};  // b's velocity minus a's
    bool trigger = false;
    bool delivered = false;  // the enter event went out
    bool dead = false;       // a side was destroyed; its exit already went out
};

// The sequential-impulse solver with its working pools sized up front, so a busy step does
// not grow them (and allocate) on the way.
class PresizedSolver final : public btSequentialImpulseConstraintSolver {
public:
    PresizedSolver() {
        m_tmpSolverBodyPool.reserve(256);
        m_tmpSolverContactConstraintPool.reserve(1024);
        m_tmpSolverNonContactConstraintPool.reserve(512);
        m_tmpSolverContactFrictionConstraintPool.reserve(1024);
        m_tmpSolverContactRollingFrictionConstraintPool.reserve(64);
        m_orderTmpConstraintPool.reserve(1024);
        m_orderNonContactConstraintPool.reserve(512);
        m_orderFrictionConstraintPool.reserve(1024);
        m_tmpConstraintSizesPool.reserve(256);
    }
};

struct PendingEvent {
    std::uint32_t index;  // into the current pairs (enter) or the previous ones (exit)
    bool enter;
    bool trigger;
};

}  // namespace bullet

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // From the components' hooks and setters.
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void BodyKinematicChanged(Rigidbody& rb);
    void BodyMassChanged(Rigidbody& rb);
    void BodyFilterChanged(Rigidbody& rb);
    void BodyConstraintsChanged(Rigidbody& rb);
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ColliderShapeChanged(Collider& c);
    void ColliderTriggerChanged(Collider& c);
    void ColliderMaterialChanged(Collider& c);
    // A collider is going away: its touching pairs end now. With deliver, the other sides
    // hear the exit while the collider can still be named.
    void ColliderGone(Collider& c, bool deliver);
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    void JointSettingsChanged(Joint& j);
    void JointReset(Joint& j);
    void LayersChanged() { refilterAll = true; }
    void WakeAll();

    // Brings registrations, shapes and moved objects into the Bullet world.
    void Prepare();
    void Step(float dt);

    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                    float maxDistance, std::uint32_t layerMask);
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                 std::uint32_t layerMask);

    int jointCount() const;
    // Pairs touching after the last step, without those a side of which has gone since.
    int touchingPairCount() const {
        return static_cast<int>(
            std::count_if(prev.begin(), prev.end(), [](const auto& r) { return !r.dead; }));
    }
    int bodyCount() const { return static_cast<int>(bodies.size()); }

    // Pre-tick: gravity, forces, drag and the angular cap, in the conventional order.
    void IntegrateVelocities(float dt);

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    bullet::PresizedSolver solver;
    btDiscreteDynamicsWorld world;
    bullet::PairFilter filter;

    std::vector<Rigidbody*> bodies;  // registered, parents before children
    std::vector<Collider*> colliders;
    std::vector<Joint*> joints;
    std::vector<bullet::PairRecord> prev, cur;
    std::vector<bullet::PendingEvent> events;
    std::uint32_t nextSerial = 1;
    bool orderDirty = false;
    bool refilterAll = false;

private:
    int Group(int layer) const;
    int Mask(int layer) const;
    int BodyMask(Rigidbody& rb) const;
    Rigidbody* FindBody(const Collider& c) const;
    void MarkForResolve(const Transform& t);
    void Resolve(Collider& c);
    void Attach(Collider& c, Rigidbody* owner);
    void Detach(Collider& c);
    void PlaceStatic(Collider& c);
    bool EnsureShape(Collider& c, const glm::vec3& scale, bool onBody);
    void RebuildBody(Rigidbody& rb);
    void ApplyBodyFlags(Rigidbody& rb);
    void AddBodyToWorld(Rigidbody& rb);
    void RemoveBodyFromWorld(Rigidbody& rb);
    void AddTriggerObject(Collider& c);
    void RemoveOwnObject(Collider& c);
    void Teleport(Rigidbody& rb, const btTransform& objectPose);
    void SyncBodies();
    void SyncColliders();
    void SyncBodyTriggers();
    void SortBodies();
    void ReAddAll();
    void DropConstraint(Joint& j);
    void DropJointsOf(Rigidbody& rb);
    void TryCreateJoint(Joint& j);
    void ApplyJointSettings(Joint& j);
    void CheckJointBreaks();
    void WriteBack();
    void CollectPairs();
    void DiffAndDeliver();
    void Deliver(const bullet::PairRecord& r, bool enter);
    Collider* ColliderOf(const bullet::ObjectTag& tag, int childIndex) const;
};

}  // namespace engine
