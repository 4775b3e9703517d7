/*
 * Computes signed distances from a point to 2D shapes with plain arithmetic and no stored state.
 * Star builds its corners and hands them to Polygon, while the other shapes work from closed
 * formulas. Ring takes a finished distance instead of a point, so it applies to any shape's
 * result.
 */
#include "platform/ui/SdfShapes.h"

#include <algorithm>
#include <cmath>

namespace engine::sdf {

float Circle(glm::vec2 p, glm::vec2 c, float r) {
    return glm::length(p - c) - r;
}

float Box(glm::vec2 p, glm::vec2 c, glm::vec2 h, float r) {
    // The box is shrunk by r here and grown back by the final - r, which rounds the corners; r
    // must not exceed the smaller half extent.
    const glm::vec2 q = glm::abs(p - c) - (h - glm::vec2(r));
    return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float len2 = glm::dot(ba, ba);
    // A zero-length segment keeps t at 0 and gives a circle around a.
    const float t = len2 > 0 ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(pa - ba * t) - r;
}

float Polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
    const std::size_t n = v.size();
    if (n < 3) return 1e9f;
    float d = glm::dot(p - v[0], p - v[0]);
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const glm::vec2 e = v[j] - v[i];
        const glm::vec2 w = p - v[i];
        const float t = std::clamp(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-12f), 0.0f, 1.0f);
        const glm::vec2 b = w - e * t;
        d = std::min(d, glm::dot(b, b));
        // Crossing test for the inside flag.
        if ((v[i].y > p.y) != (v[j].y > p.y)) {
            // The two ends lie on different sides of p.y here, so the divisor is not zero.
            const float x = v[i].x + (p.y - v[i].y) / (v[j].y - v[i].y) * (v[j].x - v[i].x);
            if (p.x < x) inside = !inside;
        }
    }
    const float dist = std::sqrt(d);
    return inside ? -dist : dist;
}

float Star(glm::vec2 p, glm::vec2 c, float r, float k) {
    std::vector<glm::vec2> pts;
    pts.reserve(10);
    for (int i = 0; i < 10; ++i) {
        const float a = glm::radians(90.0f + 36.0f * static_cast<float>(i));
        const float rr = (i % 2 == 0) ? r : r * k;
        pts.push_back(c + glm::vec2(std::cos(a), std::sin(a)) * rr);
    }
    return Polygon(p, pts);
}

float Ellipse(glm::vec2 p, glm::vec2 c, glm::vec2 ab) {
    // Distance scaled by the gradient length of the implicit function: accurate near the edge.
    const glm::vec2 q = (p - c) / ab;
    const float k0 = glm::length(q);
    const float k1 = glm::length(q / ab);
    // Both lengths vanish at the centre, where the nearest edge is the smaller radius away.
    if (k1 < 1e-9f) return -std::min(ab.x, ab.y);
    return k0 * (k0 - 1.0f) / k1;
}

float Ring(float d, float w) {
    // Half of w lies on each side of the edge: d = -3 with w = 10 gives -2, inside.
    return std::abs(d) - w * 0.5f;
}

glm::vec2 Rotate(glm::vec2 p, glm::vec2 c, float deg) {
    const float a = glm::radians(deg);
    const float s = std::sin(a), co = std::cos(a);
    const glm::vec2 d = p - c;
    return c + glm::vec2(d.x * co - d.y * s, d.x * s + d.y * co);
}

}  // namespace engine::sdf
