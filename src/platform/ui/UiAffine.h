#pragma once
#include <glm/glm.hpp>

namespace engine {

// A 2D affine map p -> x * p.x + y * p.y + t (the UI's view of a Transform chain).
struct UiAffine {
    glm::vec2 x{1, 0}, y{0, 1}, t{0, 0};

    glm::vec2 Apply(glm::vec2 p) const { return x * p.x + y * p.y + t; }
    UiAffine operator*(const UiAffine& o) const {  // this after o
        return {x * o.x.x + y * o.x.y, x * o.y.x + y * o.y.y, Apply(o.t)};
    }
    UiAffine Inverse() const {
        const float det = x.x * y.y - y.x * x.y;
        if (det == 0) return {{0, 0}, {0, 0}, {1e30f, 1e30f}};  // degenerate: maps everything far away
        const float inv = 1.0f / det;
        const glm::vec2 ix(y.y * inv, -x.y * inv), iy(-y.x * inv, x.x * inv);
        return {ix, iy, -(ix * t.x + iy * t.y)};
    }
    static UiAffine FromMatrix(const glm::mat4& m) {
        return {{m[0][0], m[0][1]}, {m[1][0], m[1][1]}, {m[3][0], m[3][1]}};
    }
};

}  // namespace engine
