#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/OverlayBatch.h"

namespace engine {

// One vertex of the UI: the renderer's overlay vertex (position in canvas-local or screen units,
// atlas texel coordinates, RGBA8 colour, distance-field cut and soft ramp width).
using UiVertex = OverlayVertex;

// Triangles of one graphic or one batch. Indices are relative to this mesh's vertices.
class UiMesh {
public:
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    bool empty() const { return indices.empty(); }
    // Room for `quads` quads (or as many vertices in convex pieces).
    void Reserve(std::size_t quads) {
        vertices.reserve(quads * 4);
        indices.reserve(quads * 6);
    }
    // Corners in order lower-left, lower-right, upper-right, upper-left.
    void AddQuad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d);
    // A convex polygon, triangulated as a fan from its first vertex.
    void AddConvex(const UiVertex* v, int count);
    // Sum of the triangles' areas (positions as stored).
    float Area() const;

    static std::uint32_t PackColor(const glm::vec4& c);
    static glm::vec4 UnpackColor(std::uint32_t c);
};

}  // namespace engine
