/*
 * Registers a joint with the physics world while it is enabled and tells the world what each
 * setter changed. A new anchor or connected body throws away the stored frames, so the joint is
 * made again from the poses of that moment. Other settings go to the existing constraint.
 */
#include "platform/physics/Joint.h"

#include "platform/core/Scene.h"
#include "platform/physics/BulletBackend.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace engine {

Joint::Joint() : backend_(std::make_unique<Backend>()) {}

Joint::~Joint() {
    if (world_ && backend_->registered) world_->impl().RemoveJoint(*this);
}

void Joint::OnEnable() {
    // A joint that has broken stays out of the simulation even when it is enabled again.
    if (broken_) return;
    world_ = &PhysicsWorld::Of(scene());
    world_->impl().AddJoint(*this);
}

void Joint::OnDisable() {
    if (world_) world_->impl().RemoveJoint(*this);
}

// Out of the simulation at the Destroy call, not only at the end of the frame.
void Joint::OnMarkedForDestroy() {
    if (world_) world_->impl().RemoveJoint(*this);
}

void Joint::OnDestroy() {}

void Joint::connectedBody(Rigidbody* b) {
    connectedBody_ = b;
    // Remembers that a body was asked for, so its later loss is not mistaken for a joint to the
    // world.
    backend_->hadConnected = b != nullptr;
    backend_->framesValid = false;
    if (world_) world_->impl().JointReset(*this);
}

void Joint::breakForce(float f) {
    breakForce_ = f;
    Rebuild();
}

void Joint::breakTorque(float t) {
    breakTorque_ = t;
    Rebuild();
}

void Joint::anchor(const glm::vec3& a) {
    anchor_ = a;
    backend_->framesValid = false;
    if (world_) world_->impl().JointReset(*this);
}

void Joint::AngularLimits(glm::vec3& lower, glm::vec3& upper) const {
    lower = glm::vec3(0);
    upper = glm::vec3(0);
}

void Joint::Rebuild() {
    if (world_) world_->impl().JointSettingsChanged(*this);
}

}  // namespace engine
