#pragma once
#include <vector>

#include "platform/physics/Collider.h"

namespace engine {

// A triangle mesh: static (exact triangles) without a body, a convex hull on one (or when
// `convex` is set).
class MeshCollider : public Collider {
public:
    void SetMesh(std::vector<glm::vec3> vertices, std::vector<unsigned> indices) {
        vertices_ = std::move(vertices);
        indices_ = std::move(indices);
        ShapeChanged();
    }
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<unsigned>& indices() const { return indices_; }
    bool convex() const { return convex_; }
    void convex(bool c) {
        convex_ = c;
        ShapeChanged();
    }

    bool BuildShape(Backend& b, const glm::vec3& scale, bool onBody) const override;

protected:
    bool CopyShapeFrom(const Collider& prototype) override;

private:
    std::vector<glm::vec3> vertices_;
    std::vector<unsigned> indices_;
    bool convex_ = false;
};

}  // namespace engine
