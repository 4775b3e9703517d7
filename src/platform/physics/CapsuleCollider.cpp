/*
 * Builds a Bullet capsule from the scaled radius, total height and axis, and copies those
 * settings, with the centre, from another capsule.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <glm/gtc/constants.hpp>

#include "platform/physics/BulletBackend.h"

namespace engine {

bool CapsuleCollider::BuildShape(Backend& b, const glm::vec3& scale, bool) const {
    const glm::vec3 s = glm::abs(scale);
    const int axis = direction_ < 0 || direction_ > 2 ? 1 : direction_;
    // The larger of the two scales across the axis sets the radius, so the section stays round:
    // radius 0.5 along y with scale (2, 1, 3) gives 0.5 * 3 = 1.5.
    const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    const float r = std::max(radius_ * across, 1e-4f);
    // Bullet wants the distance between the cap centres, hence the two radii taken off. In the
    // same example height 2 is below 2 * 1.5, so length becomes 3 and the cylinder 0: a sphere.
    const float length = std::max(height_ * s[axis], 2 * r);
    const float cylinder = length - 2 * r;
    if (axis == 0)
        b.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
    else if (axis == 1)
        b.shape = std::make_unique<btCapsuleShape>(r, cylinder);
    else
        b.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
    b.volume = glm::pi<float>() * r * r * cylinder + 4.0f / 3.0f * glm::pi<float>() * r * r * r;
    return true;
}

bool CapsuleCollider::CopyShapeFrom(const Collider& prototype) {
    const auto& p = static_cast<const CapsuleCollider&>(prototype);
    const bool changed =
        center_ != p.center_ || radius_ != p.radius_ || height_ != p.height_ || direction_ != p.direction_;
    center_ = p.center_;
    radius_ = p.radius_;
    height_ = p.height_;
    direction_ = p.direction_;
    return changed;
}

}  // namespace engine
