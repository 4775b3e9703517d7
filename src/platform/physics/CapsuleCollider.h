#pragma once
#include "platform/physics/Collider.h"

namespace engine {

// A capsule along a local axis: `height` is the total length, caps included.
class CapsuleCollider : public Collider {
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
    float height() const { return height_; }  // total, caps included
    void height(float h) {
        height_ = h;
        ShapeChanged();
    }
    int direction() const { return direction_; }  // 0 = x, 1 = y, 2 = z
    void direction(int d) {
        direction_ = d;
        ShapeChanged();
    }

    bool BuildShape(Backend& b, const glm::vec3& scale, bool onBody) const override;
    glm::vec3 ShapeCenter() const override { return center_; }

protected:
    bool CopyShapeFrom(const Collider& prototype) override;

private:
    glm::vec3 center_{0};
    float radius_ = 0.5f, height_ = 2;
    int direction_ = 1;
};

}  // namespace engine
