#pragma once
#include <glm/glm.hpp>
#include <initializer_list>
#include <vector>

// Signed distance functions of 2D shapes (negative inside), used to rasterise the procedural
// sprites. Coordinates are in whatever unit the caller picks (the sprites use 0..1 across).
namespace engine::sdf {

float Circle(glm::vec2 p, glm::vec2 c, float r);
// Box centred at c with half extents h and corner radius r.
float Box(glm::vec2 p, glm::vec2 c, glm::vec2 h, float r = 0);
// Capsule: the segment a-b thickened by r.
float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r);
// A simple polygon (any winding, convex or not).
float Polygon(glm::vec2 p, const std::vector<glm::vec2>& v);
// Five-pointed star centred at c: outer radius r, inner radius ratio k (0..1), point up.
float Star(glm::vec2 p, glm::vec2 c, float r, float k);
// Ellipse approximation good near the boundary (centre c, radii ab).
float Ellipse(glm::vec2 p, glm::vec2 c, glm::vec2 ab);

inline float Union(float a, float b) {
    return a < b ? a : b;
}
inline float Intersect(float a, float b) {
    return a > b ? a : b;
}
inline float Subtract(float a, float b) {
    return a > -b ? a : -b;
}
// The shell of width w around the shape's edge.
float Ring(float d, float w);
// Rounds a shape outwards by r.
inline float Round(float d, float r) {
    return d - r;
}

// Points rotated by deg degrees about c.
glm::vec2 Rotate(glm::vec2 p, glm::vec2 c, float deg);

}  // namespace engine::sdf
