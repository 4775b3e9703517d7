/*
 * Builds indexed triangle lists for the UI and converts colours to and from one 32-bit word. Each
 * add call appends its vertices and then indices offset by the old vertex count, so pieces can
 * follow one another in one mesh while earlier indices stay valid.
 */
#include "platform/ui/UiMesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

void UiMesh::AddQuad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    vertices.push_back(d);
    const std::uint32_t idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices.insert(indices.end(), idx, idx + 6);
}

void UiMesh::AddConvex(const UiVertex* v, int count) {
    // Fewer than three corners make no triangle, so nothing is added. `v` must not point into this
    // mesh's own vertices, because the insert may move them.
    if (count < 3) return;
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), v, v + count);
    // Five corners give the triangles 0-1-2, 0-2-3 and 0-3-4.
    for (int i = 1; i + 1 < count; ++i) {
        indices.push_back(base);
        indices.push_back(base + static_cast<std::uint32_t>(i));
        indices.push_back(base + static_cast<std::uint32_t>(i + 1));
    }
}

float UiMesh::Area() const {
    double sum = 0;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::vec2 a = vertices[indices[i]].pos, b = vertices[indices[i + 1]].pos,
                        c = vertices[indices[i + 2]].pos;
        // The absolute value keeps triangles of opposite winding from cancelling out; overlapping
        // ones are counted twice.
        sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
    }
    return static_cast<float>(sum);
}

std::uint32_t UiMesh::PackColor(const glm::vec4& c) {
    auto byte = [](float f) {
        // Clamping first keeps a channel from spilling into its neighbour's byte; 0.5 becomes
        // 127.5 and rounds to 128.
        return static_cast<std::uint32_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
    };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

glm::vec4 UiMesh::UnpackColor(std::uint32_t c) {
    return glm::vec4(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff, (c >> 24) & 0xff) / 255.0f;
}

}  // namespace engine
