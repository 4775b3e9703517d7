#pragma once
#include <glm/glm.hpp>

namespace engine {

// An axis-aligned box given by its centre and half size.
struct Bounds {
    glm::vec3 center{0};
    glm::vec3 extents{0};

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    // Radius of the sphere around the box (used for culling).
    float radius() const { return glm::length(extents); }
    bool Contains(const glm::vec3& p) const {
        const glm::vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    static Bounds FromMinMax(const glm::vec3& mn, const glm::vec3& mx) {
        return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
    }
};

}  // namespace engine
