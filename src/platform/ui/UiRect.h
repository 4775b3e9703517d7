/*
 * A plain value type for UI rectangles, stored as corner and size; the edges are computed on
 * demand, and Intersect works on corners and converts back through MinMax.
 */
#pragma once
#include <algorithm>
#include <glm/glm.hpp>

namespace engine {

// An axis-aligned rectangle: x, y is the lower-left corner (y grows upwards).
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    // All four edges count as inside, so a point on an edge shared by two rectangles belongs to
    // both.
    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool empty() const { return width <= 0 || height <= 0; }

    static UiRect MinMax(glm::vec2 mn, glm::vec2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }
    UiRect Intersect(const UiRect& o) const {
        const glm::vec2 mn = glm::max(min(), o.min());
        const glm::vec2 mx = glm::min(max(), o.max());
        // Disjoint inputs would give a negative size, so the upper corner is raised to the lower:
        // x ranges 0..10 and 20..30 give x 20, width 0.
        return MinMax(mn, glm::max(mn, mx));
    }
    bool operator==(const UiRect&) const = default;
};

}  // namespace engine
