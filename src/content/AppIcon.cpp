#include "content/AppIcon.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

namespace liftoff::content {
namespace {
using glm::vec2;
using glm::vec3;
using glm::vec4;

// Signed distances in icon units (the square is 0..1, y down); negative inside.
float RoundedBox(vec2 p, vec2 centre, vec2 half, float radius) {
    const vec2 q = glm::abs(p - centre) - half + vec2(radius);
    return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
float Circle(vec2 p, vec2 centre, float r) {
    return glm::length(p - centre) - r;
}
float Capsule(vec2 p, vec2 a, vec2 b, float r) {
    const vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
// A triangle, by its corners.
float Triangle(vec2 p, vec2 a, vec2 b, vec2 c) {
    const vec2 e0 = b - a, e1 = c - b, e2 = a - c;
    const vec2 v0 = p - a, v1 = p - b, v2 = p - c;
    const vec2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.0f, 1.0f);
    const vec2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.0f, 1.0f);
    const vec2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.0f, 1.0f);
    const float s = e0.x * e2.y - e0.y * e2.x > 0 ? 1.0f : -1.0f;
    const vec2 d = glm::min(glm::min(vec2(glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                                     vec2(glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                            vec2(glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -std::sqrt(d.x) * (d.y > 0 ? 1.0f : -1.0f);
}
// p turned by `angle` (radians) about `centre`.
vec2 Turn(vec2 p, vec2 centre, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    const vec2 d = p - centre;
    return centre + vec2(c * d.x - s * d.y, s * d.x + c * d.y);
}
vec4 Over(vec4 dst, vec4 src, float coverage) {
    const float a = src.a * coverage;
    const float outA = a + dst.a * (1 - a);
    if (outA <= 0) return vec4(0);
    return vec4((vec3(src) * a + vec3(dst) * dst.a * (1 - a)) / outA, outA);
}

// The colour of the icon at p, with the coverage of its shapes over `pixel` units.
vec4 Shade(vec2 p, float pixel) {
    auto cover = [&](float d) { return std::clamp(0.5f - d / pixel, 0.0f, 1.0f); };
    vec4 c(0);
    // The rounded square: the sky, purple at the top to orange at the horizon.
    const float square = RoundedBox(p, vec2(0.5f), vec2(0.47f), 0.2f);
    const float t = std::clamp((p.y - 0.1f) / 0.7f, 0.0f, 1.0f);
    c = Over(c, vec4(glm::mix(vec3(0.33f, 0.2f, 0.62f), vec3(1.0f, 0.55f, 0.3f), t), 1), cover(square));
    if (c.a <= 0) return c;
    auto inside = [&](float d) { return cover(std::max(d, square)); };  // clipped to the square
    // The sun, low behind everything.
    c = Over(c, vec4(1.0f, 0.84f, 0.2f, 0.9f), inside(Circle(p, vec2(0.26f, 0.66f), 0.13f)));
    // Ground and the ramp: a green band, then a yellow wedge with a red edge rising to the right.
    c = Over(c, vec4(0.3f, 0.72f, 0.35f, 1), inside(0.8f - p.y));
    c = Over(c, vec4(0.9f, 0.25f, 0.25f, 1),
             inside(Triangle(p, {0.03f, 0.83f}, {0.56f, 0.83f}, {0.56f, 0.6f})));
    c = Over(c, vec4(1.0f, 0.84f, 0.2f, 1),
             inside(Triangle(p, {0.1f, 0.83f}, {0.53f, 0.83f}, {0.53f, 0.66f})));
    // The rocket, climbing at 40 degrees up to the right, in its own frame: nose at the top.
    const vec2 centre(0.63f, 0.35f);
    const vec2 q = Turn(p, centre, -0.7f);
    // Flame: a long orange drop and a yellow core behind the tail.
    c = Over(c, vec4(1.0f, 0.5f, 0.1f, 1),
             inside(Capsule(q, centre + vec2(0, 0.16f), centre + vec2(0, 0.33f), 0.065f)));
    c = Over(c, vec4(1.0f, 0.9f, 0.4f, 1),
             inside(Capsule(q, centre + vec2(0, 0.15f), centre + vec2(0, 0.26f), 0.035f)));
    // Fins, body, nose and window.
    c = Over(c, vec4(0.85f, 0.18f, 0.2f, 1),
             inside(Triangle(q, centre + vec2(-0.15f, 0.19f), centre + vec2(0.15f, 0.19f),
                             centre + vec2(0, 0.0f))));
    c = Over(c, vec4(0.96f, 0.96f, 0.98f, 1),
             inside(Capsule(q, centre + vec2(0, -0.1f), centre + vec2(0, 0.12f), 0.075f)));
    c = Over(c, vec4(0.95f, 0.25f, 0.25f, 1),
             inside(std::max(Capsule(q, centre + vec2(0, -0.1f), centre + vec2(0, 0.12f), 0.075f),
                             q.y - (centre.y - 0.07f))));
    c = Over(c, vec4(0.25f, 0.56f, 1.0f, 1), inside(Circle(q, centre + vec2(0, 0.0f), 0.035f)));
    // A thin dark rim keeps the square readable on light and dark panels.
    const float rim = std::abs(square + 0.006f) - 0.006f;
    c = Over(c, vec4(0.1f, 0.06f, 0.24f, 0.55f), cover(rim));
    return c;
}
}  // namespace

engine::Bitmap DrawAppIcon(int size) {
    engine::Bitmap img;
    if (size <= 0) return img;
    img.width = img.height = size;
    img.rgba.resize(static_cast<std::size_t>(size) * size * 4);
    const float pixel = 1.0f / static_cast<float>(size);
    constexpr int kSamples = 3;  // per axis, for smooth edges at small sizes
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            vec4 sum(0);
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const vec2 p(
                        (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) * pixel,
                        (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) * pixel);
                    const vec4 c = Shade(p, pixel);
                    sum += vec4(vec3(c) * c.a, c.a);  // premultiplied, so edges do not darken
                }
            sum /= static_cast<float>(kSamples * kSamples);
            const vec3 rgb = sum.a > 0 ? vec3(sum) / sum.a : vec3(0);
            std::uint8_t* out = &img.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            for (int i = 0; i < 3; ++i)
                out[i] = static_cast<std::uint8_t>(std::lround(std::clamp(rgb[i], 0.0f, 1.0f) * 255));
            out[3] = static_cast<std::uint8_t>(std::lround(std::clamp(sum.a, 0.0f, 1.0f) * 255));
        }
    return img;
}

}  // namespace liftoff::content
