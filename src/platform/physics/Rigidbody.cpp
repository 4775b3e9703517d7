/*
 * Keeps a body's settings here and mirrors them into a Bullet body owned by the backend. Setters
 * store their value first and tell the world only once the body is registered or the world is
 * known, so they also work before OnEnable. Continuous forces and kinematic-style moves are left
 * in the backend as pending requests, while impulses and velocity changes act on the Bullet
 * velocity at once. Pose queries read Bullet while the body is in the world and the object's
 * transform otherwise.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BulletBackend.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace engine {

using bullet::ToBt;
using bullet::ToGlm;

Rigidbody::Rigidbody() : backend_(std::make_unique<Backend>(*this)) {}

Rigidbody::~Rigidbody() {
    // The registered flag covers a component destroyed without a prior disable, so the world does
    // not keep a pointer to it.
    if (world_ && backend_->registered) world_->impl().RemoveBody(*this);
}

void Rigidbody::Awake() {}

void Rigidbody::OnEnable() {
    // Setters and later hooks test this pointer, which stays null until the first enable.
    world_ = &PhysicsWorld::Of(scene());
    world_->impl().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->impl().RemoveBody(*this);
}

// Out of the simulation at the Destroy call, not only at the end of the frame.
void Rigidbody::OnMarkedForDestroy() {
    if (world_) world_->impl().RemoveBody(*this);
}

void Rigidbody::OnDestroy() {}

void Rigidbody::ResetFrom(const Component& prototype) {
    const auto& p = static_cast<const Rigidbody&>(prototype);
    mass_ = p.mass_;
    drag_ = p.drag_;
    angularDrag_ = p.angularDrag_;
    maxAngularVelocity_ = p.maxAngularVelocity_;
    isKinematic_ = p.isKinematic_;
    useGravity_ = p.useGravity_;
    detectCollisions_ = p.detectCollisions_;
    constraints_ = p.constraints_;
    // Goes through the setter because Bullet holds its own copy of the threshold. The other
    // settings are plain fields here.
    sleepThreshold(p.sleepThreshold_);
    // Out of the world since its destroy; the next OnEnable adds it back and rebuilds it.
    Backend& b = *backend_;
    btRigidBody& body = *b.body;
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    // The forced variant overrides whatever activation state the previous use left, and zeroing
    // the timer stops old idle time from counting towards sleep.
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
    b.force = b.accel = b.torque = b.angAccel = b.preSolveVelocity = btVector3(0, 0, 0);
    b.hasMovePosition = b.hasMoveRotation = b.moveApplied = false;
    // The collider shape and pose cached from the previous life no longer hold, so both are
    // flagged as stale.
    b.shapeDirty = true;
    b.firstSync = true;
    b.chainHash = 0;
}

glm::vec3 Rigidbody::velocity() const {
    return ToGlm(backend_->body->getLinearVelocity());
}

void Rigidbody::velocity(const glm::vec3& v) {
    btRigidBody& b = *backend_->body;
    // The linear factor scales each axis, so a factor of 0 keeps that axis still whatever is asked
    // for.
    b.setLinearVelocity(ToBt(v) * b.getLinearFactor());
    if (!isKinematic_) b.activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    return ToGlm(backend_->body->getAngularVelocity());
}

void Rigidbody::angularVelocity(const glm::vec3& w) {
    btRigidBody& b = *backend_->body;
    btVector3 v = ToBt(w) * b.getAngularFactor();
    const float len = v.length();
    // Scales the whole vector, which keeps the spin axis: 100 rad/s with a cap of 50 is multiplied
    // by 0.5. The zero test avoids dividing by a zero length when the cap is negative.
    if (len > maxAngularVelocity_ && len > 0) v *= maxAngularVelocity_ / len;
    b.setAngularVelocity(v);
    if (!isKinematic_) b.activate(true);
}

void Rigidbody::mass(float m) {
    // The floor keeps later divisions by mass finite; zero, negative and NaN input all end up at
    // 1e-7.
    mass_ = m > 1e-7f ? m : 1e-7f;
    if (world_ && backend_->registered) world_->impl().BodyMassChanged(*this);
}

void Rigidbody::isKinematic(bool k) {
    if (isKinematic_ == k) return;
    isKinematic_ = k;
    if (world_ && backend_->registered) world_->impl().BodyKinematicChanged(*this);
}

void Rigidbody::useGravity(bool g) {
    if (useGravity_ == g) return;
    useGravity_ = g;
    // A sleeping body would not react to the new setting until something else woke it.
    if (backend_->inWorld && !isKinematic_) backend_->body->activate(true);
}

void Rigidbody::constraints(RigidbodyConstraints c) {
    constraints_ = c;
    // While the shape is dirty the flags are only stored, not passed on.
    if (world_ && backend_->registered && !backend_->shapeDirty) world_->impl().BodyConstraintsChanged(*this);
}

void Rigidbody::detectCollisions(bool d) {
    if (detectCollisions_ == d) return;
    detectCollisions_ = d;
    if (world_) world_->impl().BodyFilterChanged(*this);
}

void Rigidbody::sleepThreshold(float e) {
    sleepThreshold_ = e < 0 ? 0 : e;
    // Bullet compares speeds, not energies, so e = v * v / 2 is solved for v: the default 0.005
    // gives 0.1. The same number serves as linear (m/s) and angular (rad/s) limit.
    const float v = sleepThreshold_ > 0 ? std::sqrt(2 * sleepThreshold_) : 0.0f;
    backend_->body->setSleepingThresholds(v, v);
}

glm::vec3 Rigidbody::position() const {
    if (!backend_->inWorld) return transform().position();
    const btTransform& w = backend_->body->getWorldTransform();
    // Bullet's origin is the centre of mass, so the rotated local offset is taken off. Unrotated
    // at (0, 5, 0) with com (0, 1, 0), the object is at (0, 4, 0).
    return ToGlm(w.getOrigin() - w.getBasis() * backend_->com);
}

glm::quat Rigidbody::rotation() const {
    if (!backend_->inWorld) return transform().rotation();
    return ToGlm(backend_->body->getWorldTransform().getRotation());
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    if (!backend_->inWorld) return transform().position();
    return ToGlm(backend_->body->getWorldTransform().getOrigin());
}

void Rigidbody::MovePosition(const glm::vec3& p) {
    if (!backend_->inWorld) {
        transform().position(p);
        return;
    }
    // Only recorded here, so the pose does not change yet and a second call before it is used
    // replaces the first.
    backend_->hasMovePosition = true;
    backend_->movePosition = p;
}

void Rigidbody::MoveRotation(const glm::quat& q) {
    if (!backend_->inWorld) {
        transform().rotation(q);
        return;
    }
    backend_->hasMoveRotation = true;
    backend_->moveRotation = glm::normalize(q);
}

void Rigidbody::AddForce(const glm::vec3& f, ForceMode mode) {
    if (isKinematic_) return;
    btRigidBody& b = *backend_->body;
    const btVector3 v = ToBt(f);
    switch (mode) {
        case ForceMode::Force:
            // Force and Acceleration add up until the world integrates them, so their effect
            // depends on the step length; the two modes below do not.
            backend_->force += v;
            break;
        case ForceMode::Acceleration:
            backend_->accel += v;
            break;
        case ForceMode::Impulse:
            // An impulse of 10 on a mass of 2 adds 5 to the velocity, visible to the next
            // velocity() call.
            b.setLinearVelocity(b.getLinearVelocity() + v * b.getLinearFactor() / mass_);
            break;
        case ForceMode::VelocityChange:
            b.setLinearVelocity(b.getLinearVelocity() + v * b.getLinearFactor());
            break;
    }
    b.activate(true);
}

void Rigidbody::AddRelativeForce(const glm::vec3& f, ForceMode mode) {
    // Turns the vector from the body's local axes to world axes.
    AddForce(rotation() * f, mode);
}

void Rigidbody::AddTorque(const glm::vec3& t, ForceMode mode) {
    if (isKinematic_) return;
    btRigidBody& b = *backend_->body;
    const btVector3 v = ToBt(t);
    switch (mode) {
        case ForceMode::Force:
            backend_->torque += v;
            break;
        case ForceMode::Acceleration:
            backend_->angAccel += v;
            break;
        case ForceMode::Impulse:
            // The world-space inverse inertia plays the part of 1 / mass, so the same impulse
            // spins the body differently depending on its shape and current orientation.
            b.setAngularVelocity(b.getAngularVelocity() +
                                 (b.getInvInertiaTensorWorld() * v) * b.getAngularFactor());
            break;
        case ForceMode::VelocityChange:
            b.setAngularVelocity(b.getAngularVelocity() + v * b.getAngularFactor());
            break;
    }
    b.activate(true);
}

void Rigidbody::AddRelativeTorque(const glm::vec3& t, ForceMode mode) {
    AddTorque(rotation() * t, mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& f, const glm::vec3& worldPoint, ForceMode mode) {
    AddForce(f, mode);
    // The lever arm starts at the centre of mass, so a push through it adds no spin. An arm of (1,
    // 0, 0) with f (0, 10, 0) gives torque (0, 0, 10).
    AddTorque(glm::cross(worldPoint - worldCenterOfMass(), f), mode);
}

bool Rigidbody::IsSleeping() const {
    if (!backend_->inWorld || isKinematic_) return false;
    return backend_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (!isKinematic_) backend_->body->activate(true);
}

void Rigidbody::Sleep() {
    if (isKinematic_) return;
    btRigidBody& b = *backend_->body;
    // Velocities are cleared first so the body does not resume its old motion when woken.
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.forceActivationState(ISLAND_SLEEPING);
}

}  // namespace engine
