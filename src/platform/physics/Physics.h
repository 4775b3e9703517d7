#pragma once
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/physics/Collision.h"

namespace engine {

// Static helpers over the current scene's physics world (Scene::current()); without a
// scene the queries report no hit.
class Physics {
public:
    static bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, std::uint32_t layerMask = ~0u);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance, std::uint32_t layerMask = ~0u);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
};

}  // namespace engine
