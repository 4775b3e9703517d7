#pragma once
#include "platform/physics/Collider.h"

namespace engine {

// A box of `size` (full extents) around `center`, both in the object's local space.
class BoxCollider : public Collider {
public:
    glm::vec3 center() const { return center_; }
    void center(const glm::vec3& c) {
        center_ = c;
        ShapeChanged();
    }
    glm::vec3 size() const { return size_; }
    void size(const glm::vec3& s) {
        size_ = s;
        ShapeChanged();
    }

    bool BuildShape(Backend& b, const glm::vec3& scale, bool onBody) const override;
    glm::vec3 ShapeCenter() const override { return center_; }

protected:
    bool CopyShapeFrom(const Collider& prototype) override;

private:
    glm::vec3 center_{0}, size_{1};
};

}  // namespace engine
