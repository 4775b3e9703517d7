/*
 * Turns a local radius and the object's scale into a Bullet sphere and its volume.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <glm/gtc/constants.hpp>

#include "platform/physics/BulletBackend.h"

namespace engine {

bool SphereCollider::BuildShape(Backend& b, const glm::vec3& scale, bool) const {
    const glm::vec3 s = glm::abs(scale);
    // Mirrored scales count by size: radius 0.5 at scale (1, -3, 2) gives 1.5. The floor avoids a
    // degenerate sphere.
    const float r = std::max(radius_ * std::max(s.x, std::max(s.y, s.z)), 1e-4f);
    b.shape = std::make_unique<btSphereShape>(r);
    b.volume = 4.0f / 3.0f * glm::pi<float>() * r * r * r;
    return true;
}

bool SphereCollider::CopyShapeFrom(const Collider& prototype) {
    const auto& p = static_cast<const SphereCollider&>(prototype);
    // Compared before the copy, since afterwards both sides would be equal.
    const bool changed = center_ != p.center_ || radius_ != p.radius_;
    center_ = p.center_;
    radius_ = p.radius_;
    return changed;
}

}  // namespace engine
