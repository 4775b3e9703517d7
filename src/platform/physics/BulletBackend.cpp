#include "platform/physics/BulletBackend.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace engine {

namespace bullet {
std::uint64_t ChainHash(const Transform& t) {
    return t.chainStamp();  // kept by the transforms while nothing moves
}

btTransform PoseOf(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

int DepthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace bullet

Rigidbody::Backend::Backend(Rigidbody& o) : owner(o), compound(std::make_unique<btCompoundShape>(false, 0)) {
    tag.kind = bullet::ObjectKind::Body;
    tag.body = &o;
    btRigidBody::btRigidBodyConstructionInfo info(o.mass(), nullptr, compound.get(), unitInertia * o.mass());
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    info.m_friction = 0.6f;
    info.m_restitution = 0;
    body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&tag);
    // Gravity is applied by the world with the drag rule; no gyroscopic term, as in the
    // conventional engine.
    body->setFlags(BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
}

Rigidbody::Backend::~Backend() = default;

Collider::Backend::Backend() = default;
Collider::Backend::~Backend() {
    // The object refers to the shape, the shape to the mesh data: release in that order.
    object.reset();
    shape.reset();
    meshData.reset();
}

Joint::Backend::Backend() = default;
Joint::Backend::~Backend() = default;

}  // namespace engine
