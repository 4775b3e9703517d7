#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

// One vertex of a 2D overlay (the UI): position in screen units (origin bottom-left), atlas
// texel coordinates, colour (RGBA8), the distance-field value the fragment stage cuts at (0.5 is
// the shape's own edge, lower values grow it) and the width of the soft ramp around that cut
// (0 = sharp, one pixel of anti-aliasing).
struct OverlayVertex {
    glm::vec2 pos;
    glm::vec2 uv;
    std::uint32_t color;
    float edge;
    float soft;
};

// A run of triangles drawn with one state: optionally depth-tested at a fixed window depth
// (0..1, a canvas plane in the 3D scene), optionally cut to a scissor rectangle in framebuffer
// pixels (x, y from the bottom-left, width, height).
struct OverlayDraw {
    std::uint32_t firstIndex = 0, indexCount = 0;
    bool depthTest = false;
    float depth = 0;
    bool clipped = false;
    glm::ivec4 clip{0};
};

// The single-channel distance-field atlas every overlay vertex samples. Rows dirtyMin..dirtyMax
// changed since the last upload (none when dirtyMax < dirtyMin); `version` moves on every change.
struct OverlayAtlas {
    int width = 0, height = 0;
    const std::uint8_t* pixels = nullptr;
    std::uint64_t version = 0;
    int dirtyMin = 0, dirtyMax = -1;
};

// A whole overlay frame: the triangles in drawing order, the draws that cut them, and the
// screen size the positions are given in (stretched to the framebuffer).
struct OverlayBatch {
    glm::vec2 screen{1};
    const std::vector<OverlayVertex>* vertices = nullptr;
    const std::vector<std::uint32_t>* indices = nullptr;
    std::vector<OverlayDraw> draws;
    OverlayAtlas atlas;
};

}  // namespace engine
