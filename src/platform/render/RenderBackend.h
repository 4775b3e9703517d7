#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/OverlayBatch.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/RenderStats.h"

namespace engine {

// Draws a prepared frame. The OpenGL backend draws into the framebuffer bound when Draw is
// called; the null backend draws nothing.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void Draw(const RenderQueue& queue, int fbWidth, int fbHeight, RenderStats& stats) = 0;
    // RGBA8 pixels of the bound read framebuffer, rows from the top; false when nothing can be
    // read.
    virtual bool ReadPixels(int x, int y, int width, int height, std::vector<std::uint8_t>& rgba) = 0;
    virtual bool isOpenGL() const = 0;
    // Whether the depth of the 3D pass must reach the target too (for UI drawn through a camera).
    virtual void resolveDepth(bool) {}
    // Wait for the GPU after each pass and time it into RenderStats (benchmarks only).
    virtual void timePasses(bool) {}
    // 2D over the bound framebuffer: the UI's triangles (returns the GPU draws made) and flat
    // blended rectangles (x, y from the bottom-left, width, height in pixels). Nothing headless.
    virtual int DrawOverlay(const OverlayBatch&, int /*fbWidth*/, int /*fbHeight*/) { return 0; }
    virtual void FillRects(const std::vector<glm::ivec4>&, glm::vec4 /*color*/, int, int) {}
};

}  // namespace engine
