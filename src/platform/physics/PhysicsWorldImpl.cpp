/*
 * Keeps a Bullet world in line with the scene's components, steps it, and turns its contacts into
 * callbacks. Registration and setters mostly leave flags; Prepare acts on them before a step or
 * query, settling owners first, then moved objects, rebuilt bodies and joints. After Bullet's
 * step, poses go back to the transforms, and the touching pairs are compared with those of the
 * step before to find enters and exits. Bullet's body frame sits at the centre of mass, so poses
 * cross that offset both ways. Hashes of the transform chain tell outside moves from the ones
 * written here.
 */
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace engine {

using bullet::ObjectKind;
using bullet::ObjectTag;
using bullet::PairRecord;
using bullet::ToBt;
using bullet::ToGlm;

namespace {

// Contact points closer than this count as touching.
constexpr float kTouchSlop = 0.005f;
// Keeps the end point of a cast finite even when the caller passes an infinite distance.
constexpr float kMaxQueryDistance = 1e5f;
// A kinematic body moved further than this in one step is placed, not swept: it pushes
// nothing with the speed such a jump would mean.
constexpr float kTeleportDistance = 5.0f;

// Stands in for Bullet's default product of the two values: 0.6 against 0.2 gives 0.4 here, not
// 0.12.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

// Bullet calls this before it solves a step. The world's user info is the Impl, put there by
// setInternalTickCallback.
void PreTick(btDynamicsWorld* w, btScalar dt) {
    static_cast<PhysicsWorld::Impl*>(w->getWorldUserInfo())->IntegrateVelocities(dt);
}

const ObjectTag* TagOf(const btCollisionObject* o) {
    return o ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr;
}

// World pose of a collider's shape (centre offset applied, without scale) and its scale.
void ShapePose(const Collider& c, btTransform& pose, glm::vec3& scale) {
    const Transform& t = c.transform();
    const glm::vec3 centre = t.TransformPoint(c.ShapeCenter());
    pose = btTransform(ToBt(t.rotation()), ToBt(centre));
    scale = t.lossyScale();
}

// Pose of a collider's shape in its body's unscaled frame, from the local transforms between
// them (so it does not pick up rounding from large world coordinates), and its world scale.
void RelativeShapePose(const Collider& c, const Transform& body, btTransform& rel, glm::vec3& scale) {
    // Gathers the transforms from the collider up to, but not including, the body. When both sit
    // on the same object the loop does not run and the identity remains.
    glm::mat4 m(1);
    glm::quat q(1, 0, 0, 0);
    const Transform* t = &c.transform();
    for (; t && t != &body; t = t->parent()) {
        m = t->localMatrix() * m;
        q = t->localRotation() * q;
    }
    if (!t) {  // not below its body: fall back to world poses
        btTransform pose;
        ShapePose(c, pose, scale);
        rel = bullet::PoseOf(body).inverse() * pose;
        return;
    }
    const glm::vec3 s = body.lossyScale();
    // The product leaves the centre in the body's scaled local space; multiplying by the body's
    // scale turns it into world units. With body scale 2 and a child at (1, 0, 0), the centre
    // lands at (2, 0, 0).
    const glm::vec3 centre = s * glm::vec3(m * glm::vec4(c.ShapeCenter(), 1));
    rel = btTransform(ToBt(glm::normalize(q)), ToBt(centre));
    scale = c.transform().lossyScale();
}

// The tolerance grows with the size of a and has a floor: 1e-5 up to scale 1, 1e-3 at scale 100.
// Rounding in lossyScale therefore does not cause rebuilds.
bool ScaleDiffers(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = glm::abs(a - b);
    const float tol = 1e-5f * std::max(1.0f, std::max(std::abs(a.x), std::max(std::abs(a.y), std::abs(a.z))));
    return d.x > tol || d.y > tol || d.z > tol;
}

bool PoseDiffers(const btTransform& a, const btTransform& b) {
    // Lengths are compared squared, so 1e-10 stands for a shift of 1e-5 units.
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return true;
    for (int r = 0; r < 3; ++r)
        if ((a.getBasis()[r] - b.getBasis()[r]).length2() > 1e-10f) return true;
    return false;
}

// A pure translation. Multiplying an object pose by Offset(com) on the right gives the
// centre-of-mass pose, and Offset(-com) leads back.
btTransform Offset(const btVector3& v) {
    return btTransform(btQuaternion::getIdentity(), v);
}

// A collider that no longer exists counts as going. A null body does not, since static colliders
// have none.
bool MarkedForDestroy(const bullet::PairRecord& r) {
    const auto going = [](const Collider* c, const Rigidbody* body) {
        return !c || c->isBeingDestroyed() || (body && body->isBeingDestroyed());
    };
    return going(r.a.get(), r.bodyA.get()) || going(r.b.get(), r.bodyB.get());
}

// Hands each live, not dying component of an active object to fn while the pair's
// colliders still exist.
template <class Fn>
void SendTo(GameObject* target, const Ref<Collider>& self, const Ref<Collider>& other, Fn&& fn) {
    if (!target) return;
    Ref<GameObject> go(target);
    if (!target->activeInHierarchy()) return;
    // The list is fetched again on each turn, and object and colliders are checked again, because
    // fn runs user callbacks that may add or remove components or destroy any of them. An iterator
    // or a kept reference could dangle.
    for (std::size_t i = 0;; ++i) {
        GameObject* g = go.get();
        if (!g || !self || !other) return;
        const auto& list = g->components();
        if (i >= list.size()) return;
        Component* c = list[i].get();
        if (!c->lifeToken() || c->isBeingDestroyed()) continue;
        fn(*c);
    }
}

}  // namespace

namespace bullet {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Both sides must accept each other. That is why a mask of 0 on one side is enough to switch a
    // body's collisions off.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
    if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
    const ObjectTag* t0 = TagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const ObjectTag* t1 = TagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!t0 || !t1) return false;
    // Two objects without a body get no pair, not even when one is a trigger: a static trigger
    // does not notice static colliders.
    if (!t0->body && !t1->body) return false;
    // Parts of one body do not meet each other, and its triggers do not report its own solids.
    if (t0->body && t0->body == t1->body) return false;
    const bool trigger = t0->kind == ObjectKind::Trigger || t1->kind == ObjectKind::Trigger;
    if (trigger) return true;
    const bool dyn0 = t0->kind == ObjectKind::Body && !t0->body->isKinematic();
    const bool dyn1 = t1->kind == ObjectKind::Body && !t1->body->isKinematic();
    // Solid contacts need at least one dynamic body. A kinematic door against a static wall makes
    // no pair, while the same door entering a trigger has already passed above.
    return dyn0 || dyn1;
}

}  // namespace bullet

PhysicsWorld::Impl::Impl(PhysicsWorld& o)
    : owner(o), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    // Gravity is added in IntegrateVelocities, per body and together with drag. A value here would
    // be applied on top of it.
    world.setGravity(btVector3(0, 0, 0));
    // The last argument asks for the call before the solver runs, so the new velocities take part
    // in the same step.
    world.setInternalTickCallback(&PreTick, this, true);
    // Boxes of sleeping and static objects are then not refreshed by the step. Code that moves one
    // must call updateSingleAabb, as SyncColliders does.
    world.setForceUpdateAllAabbs(false);
    // New overlaps are found once per step, tree against tree, rather than by a query of its
    // own for every box that grew (a fast ragdoll's boxes move out of their margins every step);
    // the same pairs, found before the step's contacts are made.
    broadphase.m_deferedcollide = true;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // These two hooks are globals in Bullet and so apply to every world in the process.
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
    prev.reserve(64);
    cur.reserve(64);
    events.reserve(64);
}

PhysicsWorld::Impl::~Impl() {
    // Components normally leave first; whatever is left is taken out before Bullet goes.
    for (Joint* j : joints) DropConstraint(*j);
    // Detach is called directly, since RemoveCollider would erase from the list being walked. The
    // constraints are already gone by now, as they refer to the bodies.
    for (Collider* c : colliders) {
        Detach(*c);
        c->backend()->registered = false;
    }
    for (Rigidbody* rb : bodies) {
        RemoveBodyFromWorld(*rb);
        rb->backend()->registered = false;
    }
}

// ---- layers and filters ----

int PhysicsWorld::Impl::Group(int layer) const {
    // One bit per layer. The & 31 keeps the shift in range, so layer 33 would share the bit of
    // layer 1.
    return static_cast<int>(1u << (layer & 31));
}
int PhysicsWorld::Impl::Mask(int layer) const {
    return static_cast<int>(owner.masks_[layer & 31]);
}
int PhysicsWorld::Impl::BodyMask(Rigidbody& rb) const {
    // With mask 0 the pair filter rejects every partner. A body without shapes still moves in the
    // world but touches nothing.
    if (!rb.detectCollisions() || rb.backend()->children.empty()) return 0;
    return Mask(rb.gameObject().layer());
}

// ---- registration ----

void PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
    auto& b = *rb.backend();
    if (b.registered) return;
    b.registered = true;
    // Bodies and colliders draw serials from one counter. They give sorting a stable order, and a
    // collider's serial also forms its half of a pair key.
    b.serial = nextSerial++;
    b.depth = bullet::DepthOf(rb.transform());
    // No Bullet call happens here; the flag makes the next Prepare build the shape and add the
    // body.
    b.shapeDirty = true;
    b.firstSync = true;
    b.chainHash = 0;
    bodies.push_back(&rb);
    orderDirty = true;
    // Colliders below it may now belong to it.
    MarkForResolve(rb.transform());
}

// Walks the whole subtree, nested bodies included. Colliders that belong to a nearer body are
// marked too, but Resolve finds the same owner again and leaves them where they are.
void PhysicsWorld::Impl::MarkForResolve(const Transform& t) {
    for (const auto& comp : t.gameObject().components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->backend() && c->backend()->registered)
            c->backend()->needsResolve = true;
    for (int i = 0; i < t.childCount(); ++i) MarkForResolve(*t.GetChild(i));
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& rb) {
    auto& b = *rb.backend();
    if (!b.registered) return;
    // Constraints point at the Bullet body, so they go before it leaves the world.
    DropJointsOf(rb);
    RemoveBodyFromWorld(rb);
    // Released colliders are not placed at once. The next Prepare gives each to a body further up
    // or makes it static.
    for (Collider* c : b.solids) {
        c->backend()->body = nullptr;
        c->backend()->needsResolve = true;
    }
    for (Collider* c : b.triggers) {
        RemoveOwnObject(*c);
        c->backend()->body = nullptr;
        c->backend()->needsResolve = true;
    }
    b.solids.clear();
    b.children.clear();
    b.triggers.clear();
    // The old compound refers to shapes of colliders that may go away now.
    auto empty = std::make_unique<btCompoundShape>(false, 0);
    // The body is pointed at the empty compound before the old one is freed by the assignment
    // below.
    b.body->setCollisionShape(empty.get());
    b.compound = std::move(empty);
    b.direct = false;
    b.registered = false;
    b.shapeDirty = true;
    b.firstSync = true;
    b.chainHash = 0;
    // Forces gathered but not yet used must not act if the body is registered again later.
    b.force = b.accel = b.torque = b.angAccel = btVector3(0, 0, 0);
    std::erase(bodies, &rb);
}

void PhysicsWorld::Impl::AddCollider(Collider& c) {
    auto& cb = *c.backend();
    if (cb.registered) return;
    cb.registered = true;
    // A fresh serial on each registration means new pair keys. A collider switched off and on
    // between two steps while touching something thus gets an exit for the old key and an enter
    // for the new one.
    cb.serial = nextSerial++;
    cb.needsResolve = true;
    cb.chainHash = 0;
    cb.body = nullptr;
    colliders.push_back(&c);
}

// Contact records stay in prev, so the exits come out of the next step's comparison. ColliderGone
// is the path that ends them at once.
void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
    auto& cb = *c.backend();
    if (!cb.registered) return;
    Detach(c);
    cb.registered = false;
    std::erase(colliders, &c);
}

void PhysicsWorld::Impl::ColliderShapeChanged(Collider& c) {
    auto& cb = *c.backend();
    cb.shapeDirty = true;
    if (!cb.registered) return;
    // A collider on a body is rebuilt along with it, since centre of mass and inertia depend on
    // every solid part. A static one goes through Resolve.
    if (cb.body)
        cb.body->backend()->shapeDirty = true;
    else
        cb.needsResolve = true;
}

void PhysicsWorld::Impl::ColliderTriggerChanged(Collider& c) {
    auto& cb = *c.backend();
    if (!cb.registered) return;
    // The flag has already changed, so isTrigger no longer tells which of the body's lists holds
    // the collider. Detach erases from both, and the later Attach picks the right one.
    Detach(c);
    cb.shapeDirty = true;
    cb.needsResolve = true;
}

void PhysicsWorld::Impl::ColliderMaterialChanged(Collider& c) {
    auto& cb = *c.backend();
    if (!cb.registered) return;
    if (cb.body && !c.isTrigger()) {
        // The Bullet body has a single friction and bounciness, taken from its first part in
        // RebuildBody, so a rebuild carries the new value over.
        cb.body->backend()->shapeDirty = true;
    } else if (cb.object) {
        cb.object->setFriction(c.friction());
        cb.object->setRestitution(c.bounciness());
    }
}

void PhysicsWorld::Impl::ColliderGone(Collider& c, bool deliver) {
    const std::uint32_t s = c.backend()->serial;
    if (s == 0) return;
    // The exits go out after the walk (a callback may destroy more); the usual few wait in
    // place, more in a list.
    constexpr int kInPlace = 8;
    PairRecord near[kInPlace];
    int nearCount = 0;
    std::vector<PairRecord> more;
    for (auto& r : prev) {
        if (r.dead) continue;
        // A key holds the two serials in its upper and lower 32 bits: serials 3 and 7 give 3 << 32
        // | 7, and either half may be the collider looked for.
        if (static_cast<std::uint32_t>(r.key >> 32) != s && static_cast<std::uint32_t>(r.key) != s) continue;
        // Marking the record dead keeps DiffAndDeliver from sending a second exit for the same
        // pair.
        r.dead = true;
        // An exit goes out just for pairs whose enter was delivered, so receivers see them
        // matched.
        if (!deliver || !r.delivered) continue;
        if (nearCount < kInPlace)
            near[nearCount++] = r;
        else
            more.push_back(r);
    }
    for (int i = 0; i < nearCount; ++i) Deliver(near[i], false);
    for (const auto& r : more) Deliver(r, false);
}

void PhysicsWorld::Impl::AddJoint(Joint& j) {
    auto& jb = *j.backend();
    if (jb.registered) return;
    jb.registered = true;
    joints.push_back(&j);
}

void PhysicsWorld::Impl::RemoveJoint(Joint& j) {
    auto& jb = *j.backend();
    if (!jb.registered) return;
    DropConstraint(j);
    jb.registered = false;
    std::erase(joints, &j);
}

void PhysicsWorld::Impl::JointSettingsChanged(Joint& j) {
    // Without a constraint there is nothing to change yet; TryCreateJoint reads the settings when
    // it makes one.
    if (j.backend()->constraint) ApplyJointSettings(j);
}

void PhysicsWorld::Impl::JointReset(Joint& j) {
    // Dropping is enough: the next Prepare finds the joint without a constraint and makes a new
    // one, with new frames if the caller cleared framesValid.
    DropConstraint(j);
}

void PhysicsWorld::Impl::WakeAll() {
    for (Rigidbody* rb : bodies)
        if (rb->backend()->inWorld && !rb->isKinematic()) rb->backend()->body->activate(true);
}

// ---- bodies ----

void PhysicsWorld::Impl::ApplyBodyFlags(Rigidbody& rb) {
    auto& b = *rb.backend();
    btRigidBody& body = *b.body;
    if (rb.isKinematic()) {
        // Zero mass makes Bullet mark the body static, so the flags are corrected after this call:
        // static off, kinematic on.
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        // Bullet would turn a mass of 0 into an immovable body, so a tiny one stands in for zero
        // and negative values.
        const float m = rb.mass() > 0 ? rb.mass() : 1e-7f;
        body.setCollisionFlags(body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                            btCollisionObject::CF_STATIC_OBJECT));
        body.setMassProps(m, b.unitInertia * m);
        const int state = body.getActivationState();
        // The plain setter does not leave DISABLE_DEACTIVATION, the state a kinematic body is
        // given, so the change back to dynamic is forced.
        if (state == DISABLE_DEACTIVATION || state == ISLAND_SLEEPING) body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }
    body.updateInertiaTensor();
    // The threshold is kinetic energy per unit of mass, v * v / 2, while Bullet compares speeds:
    // 0.005 becomes sqrt(0.01) = 0.1. Zero or less gives speed 0.
    const float e = rb.sleepThreshold() > 0 ? std::sqrt(2 * rb.sleepThreshold()) : 0.0f;
    body.setSleepingThresholds(e, e);
    const RigidbodyConstraints k = rb.constraints();
    const btVector3 lin(HasFlag(k, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                        HasFlag(k, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                        HasFlag(k, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f);
    const btVector3 ang(HasFlag(k, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                        HasFlag(k, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                        HasFlag(k, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f);
    body.setLinearFactor(lin);
    body.setAngularFactor(ang);
    // Speed already present along a frozen axis is cleared too, since the factor itself acts on
    // later changes.
    body.setLinearVelocity(body.getLinearVelocity() * lin);
    body.setAngularVelocity(body.getAngularVelocity() * ang);
}

void PhysicsWorld::Impl::AddBodyToWorld(Rigidbody& rb) {
    auto& b = *rb.backend();
    if (b.inWorld) return;
    // Remembered so that SyncBodies can notice a layer change and add the body again with new
    // filter bits.
    b.layer = rb.gameObject().layer();
    world.addRigidBody(b.body.get(), Group(b.layer), BodyMask(rb));
    b.inWorld = true;
    // Triggers follow the body in, as their pose is worked out from the Bullet body's.
    for (Collider* t : b.triggers) AddTriggerObject(*t);
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(Rigidbody& rb) {
    auto& b = *rb.backend();
    for (Collider* t : b.triggers) RemoveOwnObject(*t);
    if (!b.inWorld) return;
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsWorld::Impl::BodyKinematicChanged(Rigidbody& rb) {
    auto& b = *rb.backend();
    if (!b.registered || b.shapeDirty) return;  // applied when the body is (re)built
    const bool was = b.inWorld;
    // The pair filter asks whether a body is kinematic when an overlap is found. Taking the body
    // out and adding it again gets its pairs judged anew.
    RemoveBodyFromWorld(rb);
    ApplyBodyFlags(rb);
    // The next Teleport then sets both poses, and the body does not receive a speed from the jump.
    b.firstSync = true;
    if (was) AddBodyToWorld(rb);
}

void PhysicsWorld::Impl::BodyMassChanged(Rigidbody& rb) {
    auto& b = *rb.backend();
    if (rb.isKinematic()) return;
    const float m = rb.mass() > 0 ? rb.mass() : 1e-7f;
    // unitInertia is worked out for mass 1 and scales with the mass, so no shape needs to be
    // visited. A kinematic body keeps mass 0 and picks up the new value in ApplyBodyFlags when it
    // turns dynamic.
    b.body->setMassProps(m, b.unitInertia * m);
    b.body->updateInertiaTensor();
}

void PhysicsWorld::Impl::BodyFilterChanged(Rigidbody& rb) {
    auto& b = *rb.backend();
    if (!b.inWorld) return;
    // Bullet fixes the filter mask when a body is added, so a new mask needs a new entry.
    RemoveBodyFromWorld(rb);
    AddBodyToWorld(rb);
}

void PhysicsWorld::Impl::BodyConstraintsChanged(Rigidbody& rb) {
    ApplyBodyFlags(rb);
    if (!rb.isKinematic()) rb.backend()->body->activate(true);
}

// Works out shape, centre of mass and inertia again from the attached colliders and puts the body
// back at its transform's pose. Prepare calls it after all owners are settled. The joints dropped
// here are made again at the end of Prepare, from their stored frames, so the pose they hold is
// not lost.
void PhysicsWorld::Impl::RebuildBody(Rigidbody& rb) {
    auto& b = *rb.backend();
    RemoveBodyFromWorld(rb);
    DropJointsOf(rb);

    const Transform& t = rb.transform();
    const btTransform objPose = bullet::PoseOf(t);

    // The lists change order as colliders come and go. Sorting by serial makes the result
    // repeatable and puts the earliest registered part first, the one that gives the body its
    // friction.
    std::sort(b.solids.begin(), b.solids.end(),
              [](Collider* x, Collider* y) { return x->backend()->serial < y->backend()->serial; });
    b.children.clear();
    float totalVolume = 0;
    btVector3 weighted(0, 0, 0);
    for (Collider* c : b.solids) {
        btTransform rel;
        glm::vec3 scale;
        RelativeShapePose(*c, t, rel, scale);
        // A collider with nothing to build, such as an empty mesh, stays attached but does not
        // become a child.
        if (!EnsureShape(*c, scale, true)) continue;
        auto& cb = *c->backend();
        cb.rel = rel;
        cb.chainHash = bullet::ChainHash(c->transform());
        b.children.push_back(c);
        totalVolume += cb.volume;
        // Parts weigh in by volume: volume 1 at x = 0 and volume 3 at x = 4 put the centre at 12 /
        // 4 = 3.
        weighted += cb.rel.getOrigin() * cb.volume;
    }

    // Centre of mass and inertia of a uniform-density body.
    btVector3 com(0, 0, 0);
    if (!b.children.empty()) {
        if (totalVolume > 0) {
            com = weighted / totalVolume;
        } else {
            // When no part has volume, as with flat meshes, the plain average of their positions
            // is used.
            for (Collider* c : b.children) com += c->backend()->rel.getOrigin();
            com /= static_cast<float>(b.children.size());
        }
    }
    btVector3 inertia(0, 0, 0);
    for (Collider* c : b.children) {
        auto& cb = *c->backend();
        const float w =
            totalVolume > 0 ? cb.volume / totalVolume : 1.0f / static_cast<float>(b.children.size());
        btVector3 li;
        cb.shape->calculateLocalInertia(1, li);
        const btMatrix3x3& r = cb.rel.getBasis();
        const btVector3 d = cb.rel.getOrigin() - com;
        for (int k = 0; k < 3; ++k) {
            // The diagonal of the part's inertia after turning it into the body's axes. The
            // off-diagonal terms are left out.
            const float rot =
                r[k][0] * r[k][0] * li.x() + r[k][1] * r[k][1] * li.y() + r[k][2] * r[k][2] * li.z();
            // Parallel axis theorem: d.length2() - d[k] * d[k] is the squared distance from axis
            // k. In the example above the parts lie 3 and 1 from the centre along x with weights
            // 0.25 and 0.75. They add 0.25 * 9 + 0.75 * 1 = 3 about y and z, and nothing about x.
            inertia[k] += w * (rot + d.length2() - d[k] * d[k]);
        }
    }
    if (b.children.empty()) inertia = btVector3(1.0f / 6, 1.0f / 6, 1.0f / 6);
    // Bullet reads a zero component as no rotation about that axis, so a small floor keeps the
    // body free to turn.
    inertia.setMax(btVector3(1e-6f, 1e-6f, 1e-6f));
    b.unitInertia = inertia;
    b.com = com;

    // The first argument gives the compound a bounds tree, used here from nine parts on.
    auto compound =
        std::make_unique<btCompoundShape>(b.children.size() > 8, static_cast<int>(b.children.size()));
    for (Collider* c : b.children) {
        auto& cb = *c->backend();
        cb.local = btTransform(cb.rel.getBasis(), cb.rel.getOrigin() - com);
        // Parts go in by the order of b.children, so Bullet's child index can be used as an index
        // into that list in ColliderOf.
        compound->addChildShape(cb.local, cb.shape.get());
    }
    // A lone collider at the centre of mass needs no compound (cheaper, and Bullet's compound
    // pairs allocate as they come and go).
    b.direct = b.children.size() == 1 &&
               !PoseDiffers(b.children.front()->backend()->local, btTransform::getIdentity());
    if (b.direct) {
        // Removes the remainder below the tolerance, as the shape now sits exactly at the body's
        // origin.
        b.children.front()->backend()->local = btTransform::getIdentity();
        // The empty compound is kept as a spare: Detach switches the body to it when the lone
        // collider leaves.
        b.compound = std::make_unique<btCompoundShape>(false, 0);
        b.body->setCollisionShape(b.children.front()->backend()->shape.get());
    } else {
        b.body->setCollisionShape(compound.get());
        b.compound = std::move(compound);
    }
    if (!b.children.empty()) {
        b.body->setFriction(b.children.front()->friction());
        b.body->setRestitution(b.children.front()->bounciness());
    }
    ApplyBodyFlags(rb);

    const btTransform comWorld = objPose * Offset(com);
    b.body->setWorldTransform(comWorld);
    // With both poses equal, a kinematic body gets no speed from having been placed here.
    b.body->setInterpolationWorldTransform(comWorld);
    b.lastSynced = comWorld;
    b.chainHash = bullet::ChainHash(t);
    b.firstSync = false;

    // Triggers add nothing to mass or inertia, but their local pose depends on the new centre. It
    // must be known before AddBodyToWorld, which places their objects.
    for (Collider* c : b.triggers) {
        btTransform rel;
        glm::vec3 scale;
        RelativeShapePose(*c, t, rel, scale);
        auto& cb = *c->backend();
        cb.chainHash = bullet::ChainHash(c->transform());
        if (!EnsureShape(*c, scale, true)) continue;
        cb.rel = rel;
        cb.local = btTransform(cb.rel.getBasis(), cb.rel.getOrigin() - com);
    }
    b.shapeDirty = false;
    AddBodyToWorld(rb);
    if (!rb.isKinematic()) b.body->activate(true);
}

void PhysicsWorld::Impl::Teleport(Rigidbody& rb, const btTransform& objectPose) {
    auto& b = *rb.backend();
    const btTransform comWorld = objectPose * Offset(b.com);
    if (rb.isKinematic()) {
        // Measured before the pose below is overwritten; the limit is squared to match length2.
        const bool jump = (comWorld.getOrigin() - b.body->getWorldTransform().getOrigin()).length2() >
                          kTeleportDistance * kTeleportDistance;
        // With the interpolation pose left behind, Bullet reads the gap as motion: 1 unit in a
        // step of 0.02 s is 50 units per second, and the body pushes what it meets. Beyond 5 units
        // both poses move and the speed is 0.
        b.body->setWorldTransform(comWorld);
        // Otherwise Bullet derives the body's velocity from the move at the next step.
        if (b.firstSync || jump) b.body->setInterpolationWorldTransform(comWorld);
    } else {
        b.body->setCenterOfMassTransform(comWorld);
        b.body->activate(true);
    }
    b.lastSynced = comWorld;
    b.firstSync = false;
}

void PhysicsWorld::Impl::SortBodies() {
    std::sort(bodies.begin(), bodies.end(), [](Rigidbody* x, Rigidbody* y) {
        const auto& a = *x->backend();
        const auto& b = *y->backend();
        // Parents come before their children, so WriteBack sets a parent first and the child's own
        // world pose afterwards. Serials break ties.
        return a.depth != b.depth ? a.depth < b.depth : a.serial < b.serial;
    });
    orderDirty = false;
}

// ---- colliders ----

Rigidbody* PhysicsWorld::Impl::FindBody(const Collider& c) const {
    // Rigidbody is final and its type record is out of line (one per program), so the exact
    // type is a pointer comparison, not a search of every component's bases by name.
    const std::type_info& body = typeid(Rigidbody);
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (const auto& comp : t->gameObject().components())
            if (&typeid(*comp) == &body) {
                auto* rb = static_cast<Rigidbody*>(comp.get());
                // An unregistered body, for instance a disabled one, is passed over and the search
                // continues with its ancestors.
                if (rb->backend()->registered) return rb;
            }
    return nullptr;
}

bool PhysicsWorld::Impl::EnsureShape(Collider& c, const glm::vec3& scale, bool onBody) {
    auto& cb = *c.backend();
    // A built shape is used again while settings, scale and kind of use all still match. The last
    // matters for meshes, which become a hull on a body and triangles elsewhere.
    if (cb.shape && !cb.shapeDirty && !ScaleDiffers(scale, cb.builtScale) && cb.builtOnBody == onBody)
        return true;
    cb.builtScale = scale;
    cb.builtOnBody = onBody;
    cb.shapeDirty = false;
    if (!c.BuildShape(cb, scale, onBody)) {
        cb.shape.reset();
        return false;
    }
    return cb.shape != nullptr;
}

void PhysicsWorld::Impl::RemoveOwnObject(Collider& c) {
    auto& cb = *c.backend();
    if (!cb.inWorld) return;
    world.removeCollisionObject(cb.object.get());
    cb.inWorld = false;
}

void PhysicsWorld::Impl::PlaceStatic(Collider& c) {
    auto& cb = *c.backend();
    // Leaves the world first, since EnsureShape may free the shape that the object still points
    // at.
    RemoveOwnObject(c);
    btTransform pose;
    glm::vec3 scale;
    ShapePose(c, pose, scale);
    // Stored even if the build below fails, so a collider with an empty mesh is not tried again
    // until it moves or changes.
    cb.chainHash = bullet::ChainHash(c.transform());
    if (!EnsureShape(c, scale, false)) return;
    if (!cb.object) cb.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *cb.object;
    o.setCollisionShape(cb.shape.get());
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    // The null body in the tag is how the pair filter recognises something that belongs to no
    // body.
    cb.tag = {c.isTrigger() ? ObjectKind::Trigger : ObjectKind::Static, nullptr, &c};
    o.setUserPointer(&cb.tag);
    o.setFriction(c.friction());
    o.setRestitution(c.bounciness());
    o.forceActivationState(ISLAND_SLEEPING);
    cb.layer = c.gameObject().layer();
    world.addCollisionObject(&o, Group(cb.layer), Mask(cb.layer));
    cb.inWorld = true;
}

void PhysicsWorld::Impl::AddTriggerObject(Collider& c) {
    auto& cb = *c.backend();
    // A trigger whose shape is not built yet is skipped here and comes in when RebuildBody adds
    // the body again.
    if (cb.inWorld || !cb.shape || !cb.body) return;
    if (!cb.object) cb.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *cb.object;
    o.setCollisionShape(cb.shape.get());
    const btTransform w = cb.body->backend()->body->getWorldTransform() * cb.local;
    o.setWorldTransform(w);
    o.setInterpolationWorldTransform(w);
    // Kinematic because it follows its body, and without response because it reports contacts and
    // pushes nothing.
    o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    cb.tag = {ObjectKind::Trigger, cb.body, &c};
    o.setUserPointer(&cb.tag);
    o.forceActivationState(DISABLE_DEACTIVATION);
    cb.layer = c.gameObject().layer();
    world.addCollisionObject(&o, Group(cb.layer), Mask(cb.layer));
    cb.inWorld = true;
}

void PhysicsWorld::Impl::Attach(Collider& c, Rigidbody* body) {
    auto& cb = *c.backend();
    cb.body = body;
    if (body) {
        auto& b = *body->backend();
        (c.isTrigger() ? b.triggers : b.solids).push_back(&c);
        // The shape is not built here. Prepare resolves owners before it rebuilds, so the body
        // takes the collider in during the same pass.
        b.shapeDirty = true;
        cb.chainHash = bullet::ChainHash(c.transform());
    } else {
        PlaceStatic(c);
    }
}

void PhysicsWorld::Impl::Detach(Collider& c) {
    auto& cb = *c.backend();
    RemoveOwnObject(c);
    if (Rigidbody* body = cb.body) {
        auto& b = *body->backend();
        std::erase(b.solids, &c);
        std::erase(b.triggers, &c);
        if (std::find(b.children.begin(), b.children.end(), &c) != b.children.end()) {
            // Never leave the body pointing at a shape that may be freed; the body is rebuilt
            // before the next step or query.
            if (b.direct) {
                b.body->setCollisionShape(b.compound.get());
                b.direct = false;
            } else if (cb.shape) {
                b.compound->removeChildShape(cb.shape.get());
            }
            std::erase(b.children, &c);
        }
        // Bullet fills a removed child's place with the last one, while b.children keeps its
        // order. The indices may disagree until the rebuild this flag asks for, and SyncColliders
        // moves no child while it is set.
        b.shapeDirty = true;
        cb.body = nullptr;
    }
}

void PhysicsWorld::Impl::Resolve(Collider& c) {
    auto& cb = *c.backend();
    cb.needsResolve = false;
    Rigidbody* body = FindBody(c);
    // Three cases: a new owner means moving over, the same body just takes on a changed shape, and
    // a static collider is placed if it changed or is not in the world.
    if (body != cb.body) {
        Detach(c);
        Attach(c, body);
    } else if (body) {
        if (cb.shapeDirty) body->backend()->shapeDirty = true;
    } else if (cb.shapeDirty || !cb.inWorld) {
        PlaceStatic(c);
    }
}

// ---- joints ----

void PhysicsWorld::Impl::DropConstraint(Joint& j) {
    auto& jb = *j.backend();
    if (!jb.constraint) return;
    // The world lets go of the constraint before it is freed. The frames stay in the backend, so a
    // joint dropped for a rebuild comes back holding the same relative pose.
    world.removeConstraint(jb.constraint.get());
    jb.constraint.reset();
    jb.bodyA = jb.bodyB = nullptr;
}

void PhysicsWorld::Impl::DropJointsOf(Rigidbody& rb) {
    for (Joint* j : joints) {
        auto& jb = *j->backend();
        if (jb.constraint && (jb.bodyA == &rb || jb.bodyB == &rb)) DropConstraint(*j);
    }
}

void PhysicsWorld::Impl::ApplyJointSettings(Joint& j) {
    auto& jb = *j.backend();
    btGeneric6DofSpring2Constraint& c = *jb.constraint;
    glm::vec3 lo, hi;
    j.AngularLimits(lo, hi);
    c.setAngularLowerLimit(ToBt(lo));
    c.setAngularUpperLimit(ToBt(hi));
    // A sleeping body would not react to the new limits.
    if (jb.bodyA && !jb.bodyA->isKinematic()) jb.bodyA->backend()->body->activate(true);
    if (jb.bodyB && !jb.bodyB->isKinematic()) jb.bodyB->backend()->body->activate(true);
}

void PhysicsWorld::Impl::TryCreateJoint(Joint& j) {
    auto& jb = *j.backend();
    if (jb.constraint || j.broken()) return;
    Rigidbody* bc = j.connectedBody();
    if (!bc && jb.hadConnected) return;  // the connected body is gone: the joint holds nothing
    Rigidbody* a = j.GetComponent<Rigidbody>();
    if (!a || !a->backend()->inWorld) return;
    // A connected body that is not in the world yet just delays the joint; Prepare tries again
    // each time.
    if (bc && (bc == a || !bc->backend()->inWorld)) return;
    // Both frames describe the same world frame, seen from each body. With A at (0, 2, 0), B at
    // (0, 5, 0), no rotation and anchor 0, frameA lies at the origin of A and frameB at (0, -3,
    // 0). They are taken once and kept, so later drift does not become the new rest pose.
    if (!jb.framesValid) {
        const btTransform poseA = bullet::PoseOf(a->transform());
        const btTransform frame(poseA.getBasis(), ToBt(a->transform().TransformPoint(j.anchor())));
        jb.frameA = poseA.inverse() * frame;
        jb.frameB = bc ? bullet::PoseOf(bc->transform()).inverse() * frame : frame;
        jb.framesValid = true;
    }
    // The stored frames are relative to the objects' origins, which stay put when a rebuild moves
    // the centre of mass; Bullet measures from that centre.
    const btTransform fa = Offset(-a->backend()->com) * jb.frameA;
    const btTransform fb = bc ? Offset(-bc->backend()->com) * jb.frameB : jb.frameB;
    // Without a connected body the other side is Bullet's fixed body, and frameB is already in
    // world space.
    btRigidBody& other = bc ? *bc->backend()->body : btTypedConstraint::getFixedBody();
    jb.constraint =
        std::make_unique<btGeneric6DofSpring2Constraint>(*a->backend()->body, other, fa, fb, RO_XYZ);
    jb.constraint->setLinearLowerLimit(btVector3(0, 0, 0));
    jb.constraint->setLinearUpperLimit(btVector3(0, 0, 0));
    jb.constraint->setJointFeedback(&jb.feedback);
    jb.constraint->enableFeedback(true);
    jb.feedback = btJointFeedback();
    jb.bodyA = a;
    jb.bodyB = bc;
    ApplyJointSettings(j);
    // The second argument switches off collisions between the two linked bodies.
    world.addConstraint(jb.constraint.get(), true);
}

void PhysicsWorld::Impl::CheckJointBreaks() {
    for (std::size_t i = 0; i < joints.size(); ++i) {
        Joint* j = joints[i];
        auto& jb = *j->backend();
        if (!jb.constraint) continue;
        // A break value of zero or less breaks a live joint whatever load it carries.
        bool broken = j->breakForce() <= 0 || j->breakTorque() <= 0;
        if (!broken && (std::isfinite(j->breakForce()) || std::isfinite(j->breakTorque()))) {
            // The solver reports the force on A at the pivot and the torque about A's centre
            // of mass; the joint's own torque is what is left after the force's lever.
            const btJointFeedback& fb = jb.feedback;
            const btTransform& wa = jb.bodyA->backend()->body->getWorldTransform();
            const btVector3 lever = wa.getBasis() * jb.constraint->getFrameOffsetA().getOrigin();
            const float force = fb.m_appliedForceBodyA.length();
            // With lever (0, 1, 0) and force (10, 0, 0) the cross product is (0, 0, -10). If that
            // is also the reported torque, the joint itself bears none and the force alone
            // decides.
            const float torque = (fb.m_appliedTorqueBodyA - lever.cross(fb.m_appliedForceBodyA)).length();
            broken = force > j->breakForce() || torque > j->breakTorque();
        }
        if (!broken) continue;
        DropConstraint(*j);
        // Set before Destroy so that neither OnEnable nor TryCreateJoint brings the joint back.
        j->MarkBroken();
        owner.scene().Destroy(j);
    }
}

int PhysicsWorld::Impl::jointCount() const {
    int n = 0;
    for (const Joint* j : joints) n += j->backend()->constraint ? 1 : 0;
    return n;
}

// ---- preparing a step ----

void PhysicsWorld::Impl::ReAddAll() {
    refilterAll = false;
    // Adding again sends each pair through the filter with the current masks. The colliders of
    // bodies are skipped in the second loop, as their triggers return with the body.
    for (Rigidbody* rb : bodies) {
        if (!rb->backend()->inWorld) continue;
        RemoveBodyFromWorld(*rb);
        AddBodyToWorld(*rb);
    }
    for (Collider* c : colliders) {
        auto& cb = *c->backend();
        if (cb.body || !cb.inWorld) continue;
        PlaceStatic(*c);
    }
}

void PhysicsWorld::Impl::SyncBodies() {
    for (Rigidbody* rb : bodies) {
        auto& b = *rb->backend();
        if (!b.inWorld) continue;
        if (rb->gameObject().layer() != b.layer) {
            RemoveBodyFromWorld(*rb);
            AddBodyToWorld(*rb);
        }
        const Transform& t = rb->transform();
        const std::uint64_t h = bullet::ChainHash(t);
        // WriteBack stores the hash after its own writes, so a difference means that other code
        // moved the object or one of its ancestors.
        if (h != b.chainHash) {
            b.chainHash = h;
            const int d = bullet::DepthOf(t);
            if (d != b.depth) {
                b.depth = d;
                orderDirty = true;
            }
            Teleport(*rb, bullet::PoseOf(t));
        }
        if (b.hasMovePosition || b.hasMoveRotation) {
            // The current object pose, from the centre of mass back to the origin. It fills in
            // whichever of position and rotation was not asked for.
            const btTransform now = b.body->getWorldTransform() * Offset(-b.com);
            const btTransform target(b.hasMoveRotation ? ToBt(b.moveRotation) : now.getRotation(),
                                     b.hasMovePosition ? ToBt(b.movePosition) : now.getOrigin());
            b.hasMovePosition = b.hasMoveRotation = false;
            if (rb->isKinematic()) {
                // The interpolation pose is left alone on purpose: Bullet turns the difference
                // into a velocity, so the body pushes others on its way. moveApplied tells
                // WriteBack to copy the result to the transform.
                b.body->setWorldTransform(target * Offset(b.com));
                b.moveApplied = true;
            } else {
                Teleport(*rb, target);
            }
        }
    }
}

void PhysicsWorld::Impl::SyncColliders() {
    for (Collider* c : colliders) {
        auto& cb = *c->backend();
        const std::uint64_t h = bullet::ChainHash(c->transform());
        if (h != cb.chainHash) {
            cb.chainHash = h;
            // A collider on its body's own object always belongs to it; others may have been
            // re-parented under another body or out of one.
            Rigidbody* body = cb.body && &cb.body->gameObject() == &c->gameObject() ? cb.body : FindBody(*c);
            if (body != cb.body) {
                Detach(*c);
                Attach(*c, body);
                continue;
            }
            if (body) {
                auto& b = *body->backend();
                btTransform rel;
                glm::vec3 scale;
                RelativeShapePose(*c, body->transform(), rel, scale);
                // The scale is part of the built shape, so a new scale needs a rebuild, while a
                // new position can be handled in place.
                if (ScaleDiffers(scale, cb.builtScale)) {
                    b.shapeDirty = true;
                } else if (PoseDiffers(rel, cb.rel) && !b.shapeDirty) {
                    // Moved within its body (an animated part): move it in place; the centre of
                    // mass stays until the body is rebuilt for another reason.
                    const btTransform local(rel.getBasis(), rel.getOrigin() - b.com);
                    const auto it = std::find(b.children.begin(), b.children.end(), c);
                    if (c->isTrigger()) {
                        cb.rel = rel;
                        cb.local = local;
                    } else if (it != b.children.end() && !b.direct) {
                        cb.rel = rel;
                        cb.local = local;
                        b.compound->updateChildTransform(static_cast<int>(it - b.children.begin()), local);
                        // The step does not refresh the box of a sleeping body, so it is done
                        // here.
                        world.updateSingleAabb(b.body.get());
                    } else {
                        b.shapeDirty = true;  // a lone collider leaving the centre needs a compound
                    }
                }
            } else if (cb.inWorld) {
                btTransform pose;
                glm::vec3 scale;
                ShapePose(*c, pose, scale);
                if (ScaleDiffers(scale, cb.builtScale)) {
                    PlaceStatic(*c);
                } else {
                    cb.object->setWorldTransform(pose);
                    cb.object->setInterpolationWorldTransform(pose);
                    world.updateSingleAabb(cb.object.get());
                }
            }
        }
        // cb.inWorld stands for the collider's own object. Solid parts of a body have none and
        // collide under the layer of the body's object.
        if (cb.inWorld && c->gameObject().layer() != cb.layer) {
            RemoveOwnObject(*c);
            if (cb.body)
                AddTriggerObject(*c);
            else
                PlaceStatic(*c);
        }
    }
}

void PhysicsWorld::Impl::SyncBodyTriggers() {
    for (Rigidbody* rb : bodies) {
        auto& b = *rb->backend();
        if (!b.inWorld) continue;
        for (Collider* c : b.triggers) {
            auto& cb = *c->backend();
            if (!cb.inWorld) continue;
            // Placed from the body's pose at the start of the step. No bounds call is needed,
            // because the objects stay active and Bullet refreshes the boxes of active ones in the
            // step.
            cb.object->setWorldTransform(b.body->getWorldTransform() * cb.local);
        }
    }
}

void PhysicsWorld::Impl::Prepare() {
    if (refilterAll) ReAddAll();
    // Owners come first, since attaching and detaching mark bodies for a rebuild further down.
    for (std::size_t i = 0; i < colliders.size(); ++i)
        if (colliders[i]->backend()->needsResolve) Resolve(*colliders[i]);
    SyncBodies();
    SyncColliders();
    // Runs after both sync passes because they can set shapeDirty as well.
    for (Rigidbody* rb : bodies)
        if (rb->backend()->shapeDirty) {
            RebuildBody(*rb);
            orderDirty = true;
        }
    if (orderDirty) SortBodies();
    // Joints wait until here: they need their bodies in the world and the final centres of mass.
    for (Joint* j : joints)
        if (!j->backend()->constraint) TryCreateJoint(*j);
    // Last, as it copies body poses that any of the steps above may have changed.
    SyncBodyTriggers();
}

// ---- the step ----

void PhysicsWorld::Impl::IntegrateVelocities(float dt) {
    const btVector3 g = ToBt(owner.gravity_);
    for (Rigidbody* rb : bodies) {
        auto& b = *rb->backend();
        if (!b.inWorld) continue;
        btRigidBody& body = *b.body;
        if (rb->isKinematic() || !body.isActive()) {
            // Also recorded for bodies that are not integrated, so contacts with them report a
            // true relative velocity.
            b.preSolveVelocity = body.getLinearVelocity();
            continue;
        }
        btVector3 lin = body.getLinearVelocity();
        btVector3 ang = body.getAngularVelocity();
        // accel acts the same on any mass, while force is divided by it: force 10 on mass 2 adds
        // 5.
        btVector3 acc = b.accel + b.force * body.getInvMass();
        if (rb->useGravity()) acc += g;
        lin += acc * dt * body.getLinearFactor();
        ang += (body.getInvInertiaTensorWorld() * b.torque + b.angAccel) * dt * body.getAngularFactor();
        // Drag 2 with a step of 0.02 leaves 0.96 of the speed. The clamp stops a large drag at 0;
        // without it the body would turn back.
        lin *= std::max(0.0f, 1.0f - rb->drag() * dt);
        ang *= std::max(0.0f, 1.0f - rb->angularDrag() * dt);
        const float w = ang.length();
        // Scales the vector and keeps its axis: a spin of 14 with a maximum of 7 is halved.
        if (w > rb->maxAngularVelocity() && w > 0) ang *= rb->maxAngularVelocity() / w;
        body.setLinearVelocity(lin);
        body.setAngularVelocity(ang);
        // Saved before the solver changes it, since collisions report the speed of approach rather
        // than the one after the bounce.
        b.preSolveVelocity = lin;
    }
}

void PhysicsWorld::Impl::WriteBack() {
    for (Rigidbody* rb : bodies) {
        auto& b = *rb->backend();
        if (!b.inWorld) continue;
        const btTransform& w = b.body->getWorldTransform();
        if (rb->isKinematic()) {
            // The transform leads a kinematic body, so it is written just after a requested move.
            if (!b.moveApplied) continue;
            b.moveApplied = false;
        } else if (w == b.lastSynced && !b.body->isActive()) {
            // Asleep and unmoved. An awake body is written even when it did not move, since a
            // parent written before it may have carried its transform away.
            continue;
        }
        // From the centre of mass back to the object's origin, turned with the body. With com (0,
        // 1, 0), a quarter turn about z and the centre at (0, 5, 0), the turned offset is (-1, 0,
        // 0) and the origin (1, 5, 0).
        const btVector3 origin = w.getOrigin() - w.getBasis() * b.com;
        rb->transform().SetPositionAndRotation(ToGlm(origin), ToGlm(w.getRotation()));
        b.lastSynced = w;
        // Taken after the write, for the body and its colliders, so the next Prepare does not see
        // this move as one made from outside.
        b.chainHash = bullet::ChainHash(rb->transform());
        for (Collider* c : b.solids) c->backend()->chainHash = bullet::ChainHash(c->transform());
        for (Collider* c : b.triggers) c->backend()->chainHash = bullet::ChainHash(c->transform());
    }
}

Collider* PhysicsWorld::Impl::ColliderOf(const ObjectTag& tag, int childIndex) const {
    if (tag.kind != ObjectKind::Body) return tag.collider;
    const auto& children = tag.body->backend()->children;
    if (childIndex >= 0 && childIndex < static_cast<int>(children.size())) return children[childIndex];
    // A body with a lone collider may use its shape directly, and the index is then no child
    // index. With several parts an unknown index gives null, and the contact is skipped.
    return children.size() == 1 ? children.front() : nullptr;
}

void PhysicsWorld::Impl::CollectPairs() {
    cur.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        // Bullet keeps a manifold while the boxes overlap, even when the shapes do not meet.
        if (np == 0) continue;
        const ObjectTag* t0 = TagOf(m->getBody0());
        const ObjectTag* t1 = TagOf(m->getBody1());
        if (!t0 || !t1) continue;
        const std::size_t first = cur.size();
        for (int k = 0; k < np; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // Manifolds also hold points that are still apart, with a positive distance; beyond
            // the slop they do not count as touching.
            if (pt.getDistance() > kTouchSlop) continue;
            Collider* c0 = ColliderOf(*t0, pt.m_index0);
            Collider* c1 = ColliderOf(*t1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const std::uint32_t s0 = c0->backend()->serial, s1 = c1->backend()->serial;
            // The lower serial becomes side a, so a pair has one key whichever way round Bullet
            // reports it: serials 9 and 4 give 4 << 32 | 9.
            const bool swap = s0 > s1;
            const std::uint64_t key = swap ? (std::uint64_t(s1) << 32 | s0) : (std::uint64_t(s0) << 32 | s1);
            PairRecord* r = nullptr;
            // One manifold of a compound can cover several collider pairs. Just this manifold's
            // records are searched; repeats across manifolds are merged after the sort.
            for (std::size_t q = first; q < cur.size(); ++q)
                if (cur[q].key == key) r = &cur[q];
            if (!r) {
                r = &cur.emplace_back();
                Collider* a = swap ? c1 : c0;
                Collider* b = swap ? c0 : c1;
                r->key = key;
                r->a = a;
                r->b = b;
                r->bodyA = a->backend()->body;
                r->bodyB = b->backend()->body;
                r->trigger = a->isTrigger() || b->isTrigger();
                const btVector3 va =
                    a->backend()->body ? a->backend()->body->backend()->preSolveVelocity : btVector3(0, 0, 0);
                const btVector3 vb =
                    b->backend()->body ? b->backend()->body->backend()->preSolveVelocity : btVector3(0, 0, 0);
                // Seen from a. With resting ground as a and a ball falling at (0, -3, 0) as b this
                // is (0, -3, 0); Deliver flips the sign for the ball, which sees (0, 3, 0).
                r->relativeVelocity = ToGlm(vb - va);
            }
            // Bullet's normal points from body1 towards body0.
            const btVector3 towardsA = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
            // Summed over all touching points, also those beyond the four that are stored.
            // Friction is not part of it.
            r->impulse += ToGlm(towardsA * pt.getAppliedImpulse());
            if (r->count < 4) {
                r->points[r->count] = ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                r->normals[r->count] = ToGlm(towardsA);
                r->separations[r->count] = pt.getDistance();
                ++r->count;
            }
        }
    }
    // The merge below looks at neighbours alone, and DiffAndDeliver walks both lists by rising
    // key, so both depend on this order.
    std::sort(cur.begin(), cur.end(), [](const PairRecord& x, const PairRecord& y) { return x.key < y.key; });
    // One record per pair even when several manifolds report it.
    std::size_t out = 0;
    for (std::size_t i = 0; i < cur.size(); ++i) {
        if (out > 0 && cur[out - 1].key == cur[i].key) {
            PairRecord& dst = cur[out - 1];
            const PairRecord& src = cur[i];
            dst.impulse += src.impulse;
            for (int k = 0; k < src.count && dst.count < 4; ++k, ++dst.count) {
                dst.points[dst.count] = src.points[k];
                dst.normals[dst.count] = src.normals[k];
                dst.separations[dst.count] = src.separations[k];
            }
            continue;
        }
        if (out != i) cur[out] = std::move(cur[i]);
        ++out;
    }
    while (cur.size() > out) cur.pop_back();
}

void PhysicsWorld::Impl::DiffAndDeliver() {
    events.clear();
    std::size_t i = 0, j = 0;
    // Walks two sorted lists side by side. With keys 3 and 5 before and 5 and 8 now, 3 becomes an
    // exit, 5 carries on and 8 an enter.
    while (i < prev.size() || j < cur.size()) {
        if (j == cur.size() || (i < prev.size() && prev[i].key < cur[j].key)) {
            if (!prev[i].dead && prev[i].delivered)
                events.push_back({static_cast<std::uint32_t>(i), false, prev[i].trigger});
            ++i;
        } else if (i == prev.size() || cur[j].key < prev[i].key) {
            events.push_back({static_cast<std::uint32_t>(j), true, cur[j].trigger});
            ++j;
        } else {
            const PairRecord& p = prev[i];
            // A pair in both lists starts afresh if its earlier record died, its enter was not
            // delivered or its trigger state changed. In the last case the old kind of exit goes
            // out ahead of the new enter.
            if (p.dead || !p.delivered || p.trigger != cur[j].trigger) {
                if (!p.dead && p.delivered)
                    events.push_back({static_cast<std::uint32_t>(i), false, p.trigger});
                events.push_back({static_cast<std::uint32_t>(j), true, cur[j].trigger});
            } else {
                // New records start as undelivered, so the mark must be carried over or the same
                // enter would come again next step.
                cur[j].delivered = true;
            }
            ++i;
            ++j;
        }
    }
    // From here `prev` holds this step's pairs and `cur` the last step's (for the exits).
    prev.swap(cur);
    if (events.empty()) return;
    // Trigger events go out first, then collisions; within each pass they keep key order.
    for (int pass = 0; pass < 2; ++pass) {
        const bool triggers = pass == 0;
        for (std::size_t e = 0; e < events.size(); ++e) {
            const bullet::PendingEvent ev = events[e];
            if (ev.trigger != triggers) continue;
            if (ev.enter) {
                PairRecord& r = prev[ev.index];
                // A side marked for destroy (by an earlier callback of this step) begins no
                // contact: nothing of a destroyed object touches anyone any more.
                if (r.dead || MarkedForDestroy(r)) continue;
                // Set before the call: if a callback destroys one side, ColliderGone finds the
                // pair delivered and sends its exit.
                r.delivered = true;
                const PairRecord copy = r;  // the list may change under the callbacks
                Deliver(copy, true);
            } else {
                Deliver(cur[ev.index], false);
            }
        }
    }
}

void PhysicsWorld::Impl::Deliver(const PairRecord& r, bool enter) {
    Collider* a = r.a.get();
    Collider* b = r.b.get();
    if (!a || !b) return;
    Rigidbody* bodyA = r.bodyA.get();
    Rigidbody* bodyB = r.bodyB.get();
    GameObject* objA = &a->gameObject();
    GameObject* objB = &b->gameObject();
    // Null when the body sits on the collider's own object, whose components would otherwise be
    // called twice.
    GameObject* bodyObjA = bodyA && &bodyA->gameObject() != objA ? &bodyA->gameObject() : nullptr;
    GameObject* bodyObjB = bodyB && &bodyB->gameObject() != objB ? &bodyB->gameObject() : nullptr;
    // Take weak references to every receiver before any callback runs.
    const Ref<GameObject> refs[4] = {objA, bodyObjA, objB, bodyObjB};

    if (r.trigger) {
        for (int side = 0; side < 2; ++side) {
            const Ref<Collider>& self = side == 0 ? r.a : r.b;
            const Ref<Collider>& other = side == 0 ? r.b : r.a;
            for (int k = 0; k < 2; ++k)
                SendTo(refs[side * 2 + k].get(), self, other, [&](Component& c) {
                    if (enter)
                        c.OnTriggerEnter(*other.get());
                    else
                        c.OnTriggerExit(*other.get());
                });
        }
        return;
    }

    Collision col[2];
    // Both views are filled in before the first callback, while the two colliders are known to
    // exist. SendTo checks them again before each call.
    for (int side = 0; side < 2; ++side) {
        Collision& c = col[side];
        Collider* self = side == 0 ? a : b;
        Collider* other = side == 0 ? b : a;
        // The record is kept from a's side, so velocity, impulse and normals change sign for b.
        const float sign = side == 0 ? 1.0f : -1.0f;
        c.collider = other;
        c.rigidbody = side == 0 ? bodyB : bodyA;
        c.gameObject = &other->gameObject();
        c.transform = &other->transform();
        c.relativeVelocity = r.relativeVelocity * sign;
        c.impulse = r.impulse * sign;
        c.contactCount = enter ? r.count : 0;
        for (int k = 0; k < c.contactCount; ++k) {
            c.contacts[k].point = r.points[k];
            c.contacts[k].normal = r.normals[k] * sign;
            c.contacts[k].separation = r.separations[k];
            c.contacts[k].thisCollider = self;
            c.contacts[k].otherCollider = other;
        }
    }
    for (int side = 0; side < 2; ++side) {
        const Ref<Collider>& self = side == 0 ? r.a : r.b;
        const Ref<Collider>& other = side == 0 ? r.b : r.a;
        for (int k = 0; k < 2; ++k)
            SendTo(refs[side * 2 + k].get(), self, other, [&](Component& c) {
                if (enter)
                    c.OnCollisionEnter(col[side]);
                else
                    c.OnCollisionExit(col[side]);
            });
    }
}

void PhysicsWorld::Impl::Step(float dt) {
    Prepare();
    // With 0 sub-steps Bullet advances once by exactly dt, without splitting or carrying over
    // time.
    world.stepSimulation(dt, 0);
    // Needs the forces the solver has just reported.
    CheckJointBreaks();
    // Comes before the callbacks, so they see the poses of this step.
    WriteBack();
    for (Rigidbody* rb : bodies) {
        auto& b = *rb->backend();
        // Forces last for one step. Those added in the callbacks below come after this reset and
        // count for the next step.
        b.force = b.accel = b.torque = b.angAccel = btVector3(0, 0, 0);
    }
    CollectPairs();
    DiffAndDeliver();
}

// ---- queries ----

namespace {

bool Queryable(const btBroadphaseProxy* proxy, std::uint32_t layerMask) {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const ObjectTag* t = TagOf(o);
    if (!t || t->kind == ObjectKind::Trigger) return false;
    if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
    // Tests the object's own layer bit alone; the layer collision matrix has no say in queries.
    return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & layerMask) != 0;
}

struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, std::uint32_t mask)
        : ClosestConvexResultCallback(from, to), layerMask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Queryable(proxy, layerMask); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // For a compound this is the child index. Each closer hit overwrites it, so at the end it
        // belongs to the same hit as the base class's result.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    std::uint32_t layerMask;
    int child = -1;
};

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, std::uint32_t mask)
        : ClosestRayResultCallback(from, to), layerMask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Queryable(proxy, layerMask); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Holds a triangle number when a static mesh is hit, which does no harm: ColliderOf
        // ignores the index for anything but a body.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    std::uint32_t layerMask;
    int child = -1;
};

}  // namespace

bool PhysicsWorld::Impl::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                    RaycastHit& hit, float maxDistance, std::uint32_t layerMask) {
    const float len = glm::length(direction);
    // Written as negations so that NaN is turned away too. A refused query leaves hit as it was.
    if (!(len > 1e-12f) || !(radius > 0) || !(maxDistance > 0)) return false;
    // Brings pending moves and new colliders in first, so a query between steps sees the scene as
    // it is now.
    Prepare();
    const float dist = std::min(maxDistance, kMaxQueryDistance);
    // Normalised so that maxDistance is in world units: direction (0, 0, 5) with distance 10 ends
    // 10 units away, not 50.
    const glm::vec3 dir = direction / len;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    btSphereShape sphere(radius);
    SweepCallback cb(from, to, layerMask);
    world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                          btTransform(btQuaternion::getIdentity(), to), cb);
    if (!cb.hasHit()) return false;
    const ObjectTag* tag = TagOf(cb.m_hitCollisionObject);
    Collider* c = tag ? ColliderOf(*tag, cb.child) : nullptr;
    hit = RaycastHit{};
    hit.point = ToGlm(cb.m_hitPointWorld);
    hit.normal = ToGlm(cb.m_hitNormalWorld.normalized());
    // How far the sphere's centre travels before it touches, not the distance to the contact
    // point. A fraction of 0.25 over 10 units gives 2.5.
    hit.distance = cb.m_closestHitFraction * dist;
    hit.collider = c;
    hit.rigidbody = tag ? tag->body : nullptr;
    // If the part cannot be told, the body's transform is given and collider stays null.
    hit.transform = c ? &c->transform() : (tag && tag->body ? &tag->body->transform() : nullptr);
    return true;
}

bool PhysicsWorld::Impl::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                                 float maxDistance, std::uint32_t layerMask) {
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
    Prepare();
    const float dist = std::min(maxDistance, kMaxQueryDistance);
    const glm::vec3 dir = direction / len;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    RayCallback cb(from, to, layerMask);
    world.rayTest(from, to, cb);
    // As with the sphere, a miss returns before hit is cleared, so callers must go by the return
    // value.
    if (!cb.hasHit()) return false;
    const ObjectTag* tag = TagOf(cb.m_collisionObject);
    Collider* c = tag ? ColliderOf(*tag, cb.child) : nullptr;
    hit = RaycastHit{};
    hit.point = ToGlm(cb.m_hitPointWorld);
    hit.normal = ToGlm(cb.m_hitNormalWorld.normalized());
    hit.distance = cb.m_closestHitFraction * dist;
    hit.collider = c;
    hit.rigidbody = tag ? tag->body : nullptr;
    hit.transform = c ? &c->transform() : (tag && tag->body ? &tag->body->transform() : nullptr);
    return true;
}

}  // namespace engine
