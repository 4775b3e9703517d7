#pragma once
#include "platform/physics/Collider.h"

namespace engine {

// A sphere around `center` (local space); the radius scales with the largest axis scale.
class SphereCollider : public Collider {
public:
    glm::vec3 center() const { return center_; }
    void center(const glm::vec3& c) {
        center_ = c;
        ShapeChanged();
    }
    float radius() const { return radius_; }
    void radius(float r) {
        radius_ = r;
        ShapeChanged();
    }

    bool BuildShape(Backend& b, const glm::vec3& scale, bool onBody) const override;
    glm::vec3 ShapeCenter() const override { return center_; }

protected:
    bool CopyShapeFrom(const Collider& prototype) override;

private:
    glm::vec3 center_{0};
    float radius_ = 0.5f;
};

}  // namespace engine
