/*
 * Forwards static queries and layer settings to the physics world of the current scene, which
 * PhysicsWorld::Of makes on first use. Without a scene, casts return false and leave the hit
 * untouched, a layer change is dropped, and no pair of layers counts as ignored.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance, std::uint32_t layerMask) {
    Scene* s = Scene::current();
    return s && PhysicsWorld::Of(*s).SphereCast(origin, radius, direction, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask) {
    Scene* s = Scene::current();
    return s && PhysicsWorld::Of(*s).Raycast(origin, direction, hit, maxDistance, layerMask);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (Scene* s = Scene::current()) PhysicsWorld::Of(*s).IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    Scene* s = Scene::current();
    return s && PhysicsWorld::Of(*s).GetIgnoreLayerCollision(a, b);
}

}  // namespace engine
