/*
 * Builds the Bullet box for a collider and copies its dimensions from a prototype, reporting
 * whether they changed.
 */
#include "platform/physics/BoxCollider.h"

#include <algorithm>

#include "platform/physics/BulletBackend.h"

namespace engine {

bool BoxCollider::BuildShape(Backend& b, const glm::vec3& scale, bool) const {
    // Bullet takes half extents: size 2 at scale -3 gives 3. The floor keeps a flat box from
    // having zero thickness.
    const glm::vec3 half = glm::max(glm::abs(size_ * scale) * 0.5f, glm::vec3(1e-4f));
    auto box = std::make_unique<btBoxShape>(bullet::ToBt(half));
    // Keep the rounded margin inside thin boxes.
    box->setMargin(std::min(bullet::kDefaultMargin, 0.2f * std::min(half.x, std::min(half.y, half.z))));
    b.volume = 8 * half.x * half.y * half.z;
    b.shape = std::move(box);
    return true;
}

bool BoxCollider::CopyShapeFrom(const Collider& prototype) {
    // The cast is unchecked, so the prototype must be a BoxCollider.
    const auto& p = static_cast<const BoxCollider&>(prototype);
    const bool changed = center_ != p.center_ || size_ != p.size_;
    center_ = p.center_;
    size_ = p.size_;
    return changed;
}

}  // namespace engine
