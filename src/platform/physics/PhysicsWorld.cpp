/*
 * Holds a scene's gravity and layer matrix and hands stepping, syncing and queries to Impl. The
 * world is a scene system, looked up by type and added when it is first asked for.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace engine {

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) {
    for (auto& m : masks_) m = ~0u;
    impl_ = std::make_unique<Impl>(*this);
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
    if (auto* w = scene.GetSystem<PhysicsWorld>()) return *w;
    return *scene.AddSystem<PhysicsWorld>(scene);
}

void PhysicsWorld::gravity(const glm::vec3& g) {
    gravity_ = g;
    // Sleeping bodies skip the velocity update, so without waking they would hang where they are
    // under the new gravity.
    impl_->WakeAll();
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return;
    // An unchanged setting stops here, before LayersChanged is called for nothing.
    if (GetIgnoreLayerCollision(a, b) == ignore) return;
    if (ignore) {
        // Both rows change together to keep the matrix symmetric: ignoring layers 2 and 5 clears
        // bit 5 of masks_[2] and bit 2 of masks_[5]. A layer paired with itself clears the same
        // bit twice.
        masks_[a] &= ~(1u << b);
        masks_[b] &= ~(1u << a);
    } else {
        masks_[a] |= 1u << b;
        masks_[b] |= 1u << a;
    }
    impl_->LayersChanged();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return false;
    return (masks_[a] & (1u << b)) == 0;
}

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                              RaycastHit& hit, float maxDistance, std::uint32_t layerMask) const {
    return impl_->SphereCast(origin, radius, direction, hit, maxDistance, layerMask);
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, std::uint32_t layerMask) const {
    return impl_->Raycast(origin, direction, hit, maxDistance, layerMask);
}

void PhysicsWorld::SyncTransforms() {
    impl_->Prepare();
}

void PhysicsWorld::FixedStep(float dt) {
    impl_->Step(dt);
}

int PhysicsWorld::bodyCount() const {
    return impl_->bodyCount();
}
int PhysicsWorld::jointCount() const {
    return impl_->jointCount();
}
int PhysicsWorld::touchingPairCount() const {
    return impl_->touchingPairCount();
}

}  // namespace engine
