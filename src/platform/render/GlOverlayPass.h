#pragma once
#include <GL/glew.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/render/GlProgram.h"
#include "platform/render/OverlayBatch.h"

namespace engine {

// The 2D passes of the OpenGL backend that draw over a finished frame: the UI's distance-field
// triangles and flat blended rectangles (the haptic border flash). Each keeps the caller's GL
// state as it found it. GL objects are made on first use with the backend's context current.
class GlOverlayPass {
public:
    GlOverlayPass() = default;
    ~GlOverlayPass();
    GlOverlayPass(const GlOverlayPass&) = delete;
    GlOverlayPass& operator=(const GlOverlayPass&) = delete;

    // Number of GL draws made; -1 when the program could not be built.
    int Draw(const OverlayBatch& batch, int fbWidth, int fbHeight);
    // Blends `color` (its alpha is the opacity) over each rectangle (x, y from the bottom-left,
    // width, height, framebuffer pixels); the frame's own alpha stays as it was.
    void FillRects(const std::vector<glm::ivec4>& rects, glm::vec4 color, int fbWidth, int fbHeight);

private:
    bool InitOverlay();
    bool InitFill();
    void UploadAtlas(const OverlayAtlas& atlas);

    GlProgram overlay_, fill_;
    bool overlayFailed_ = false, fillFailed_ = false;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, texture_ = 0, fillVao_ = 0;
    std::size_t vboBytes_ = 0, iboBytes_ = 0;
    int texHeight_ = 0;
    std::uint64_t texVersion_ = 0;
};

}  // namespace engine
