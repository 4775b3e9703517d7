/*
 * Connects a collider's life cycle and settings to the physics world. Enabling registers it, while
 * disabling or destroying takes it out; until the first enable there is no world, and setters just
 * store their values. A change of shape, trigger flag or material is passed on to the world, which
 * updates the Bullet objects. Bounds are read from the built shape once that is in the world.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BulletBackend.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace engine {

using bullet::ToBt;
using bullet::ToGlm;

Collider::Collider() : backend_(std::make_unique<Backend>()) {}

Collider::~Collider() {
    if (!world_) return;
    // Contact records that name this collider are ended without callbacks before it goes, as the
    // object is already being torn down.
    world_->impl().ColliderGone(*this, false);
    if (backend_->registered) world_->impl().RemoveCollider(*this);
}

void Collider::Awake() {}

void Collider::OnEnable() {
    world_ = &PhysicsWorld::Of(scene());
    world_->impl().AddCollider(*this);
}

void Collider::OnDisable() {
    if (world_) world_->impl().RemoveCollider(*this);
}

// Out of the simulation at the Destroy call, not only at the end of the frame.
void Collider::OnMarkedForDestroy() {
    if (world_) world_->impl().RemoveCollider(*this);
}

void Collider::OnDestroy() {
    if (world_) world_->impl().ColliderGone(*this, true);
}

void Collider::ResetFrom(const Component& prototype) {
    const auto& p = static_cast<const Collider&>(prototype);
    // CopyShapeFrom stands first because || would skip it, and with it the copy, if the trigger
    // test came first and was true.
    const bool changed = CopyShapeFrom(p) || isTrigger_ != p.isTrigger_;
    isTrigger_ = p.isTrigger_;
    friction_ = p.friction_;
    bounciness_ = p.bounciness_;
    // Forgetting the old body makes the next Resolve look for an owner from the new place in the
    // hierarchy.
    backend_->body = nullptr;
    backend_->needsResolve = true;
    if (changed) backend_->shapeDirty = true;
}

void Collider::isTrigger(bool t) {
    if (isTrigger_ == t) return;
    isTrigger_ = t;
    if (world_) world_->impl().ColliderTriggerChanged(*this);
}

void Collider::friction(float f) {
    friction_ = f < 0 ? 0 : f;
    if (world_) world_->impl().ColliderMaterialChanged(*this);
}

void Collider::bounciness(float b) {
    bounciness_ = b < 0 ? 0 : (b > 1 ? 1 : b);
    if (world_) world_->impl().ColliderMaterialChanged(*this);
}

void Collider::ShapeChanged() {
    if (world_)
        world_->impl().ColliderShapeChanged(*this);
    else
        backend_->shapeDirty = true;
}

Rigidbody* Collider::attachedRigidbody() const {
    if (backend_->body) return backend_->body;
    // Nearest wins, starting with the collider's own object; a disabled body is passed over and
    // the walk goes on upwards.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get());
                rb && rb->lifeToken() && rb->isActiveAndEnabled())
                return rb;
    return nullptr;
}

namespace {
bool WorldPoseOf(const Collider& c, btTransform& pose) {
    const Collider::Backend& b = *c.backend();
    // A solid part has no Bullet object of its own, so its pose is the body's centre-of-mass pose
    // times its local one. Triggers and static colliders carry their own object.
    if (b.body && b.body->backend()->inWorld && !c.isTrigger()) {
        pose = b.body->backend()->body->getWorldTransform() * b.local;
        return true;
    }
    if (b.object && b.inWorld) {
        pose = b.object->getWorldTransform();
        return true;
    }
    return false;
}
}  // namespace

glm::vec3 Collider::boundsCenter() const {
    btTransform pose;
    if (!backend_->shape || !WorldPoseOf(*this, pose)) return transform().TransformPoint(ShapeCenter());
    btVector3 lo, hi;
    backend_->shape->getAabb(pose, lo, hi);
    return ToGlm((lo + hi) * 0.5f);
}

glm::vec3 Collider::boundsExtents() const {
    btTransform pose;
    if (!backend_->shape || !WorldPoseOf(*this, pose)) return glm::vec3(0);
    btVector3 lo, hi;
    backend_->shape->getAabb(pose, lo, hi);
    return ToGlm((hi - lo) * 0.5f);
}

}  // namespace engine
