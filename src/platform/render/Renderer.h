#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/OverlayBatch.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/RenderStats.h"

namespace engine {

class Scene;
class RenderBackend;

// Draws scenes. Without OpenGL (headless, tests) the null backend plans each frame and draws
// nothing. The OpenGL backend draws into the framebuffer that is bound when Render is called
// (the window's, or a RenderTarget's) and leaves it bound, so the UI can draw on top.
class Renderer {
public:
    // Switches to OpenGL; needs a current OpenGL 3.3 core context. On failure the null backend
    // stays and `error` says why.
    static bool UseOpenGL(std::string* error = nullptr);
    // Back to the null backend (frees GL objects: call while the context is still current).
    static void UseNull();
    // The OpenGL backend, made but not yet in use: GLEW loaded, programs built and, with a size,
    // every program drawn once at that size into the bound framebuffer, so that a software
    // driver compiles its shader variants now rather than in the first frame. Needs a current
    // context; touches no scene and no shared state, so it may run on another thread (with that
    // thread's context) while the scene is built. Null with `error` on failure.
    static std::unique_ptr<RenderBackend> CreateOpenGL(std::string* error, int warmUpWidth = 0,
                                                       int warmUpHeight = 0);
    // Puts a backend from CreateOpenGL in use (on the thread whose context is current now).
    static void Use(std::unique_ptr<RenderBackend> backend);
    static bool usingOpenGL();

    // Every active camera of the scene, in depth order, into a framebuffer of this size.
    static void Render(Scene& scene, int fbWidth, int fbHeight);
    // Work only a drawn picture needs (e.g. hiding what stands between the camera and its
    // subject), run at the start of every Render, after the frame's updates and before the
    // frame is planned, in the order added. A run that draws nothing (headless) never pays for
    // it. One call per owner; Remove drops it (call it before the owner goes).
    static void AddBeforeRender(const void* owner, std::function<void()> fn);
    static void RemoveBeforeRender(const void* owner);
    // RGBA8 pixels of the bound framebuffer, rows from the top; false on the null backend.
    static bool ReadPixels(int x, int y, int width, int height, std::vector<std::uint8_t>& rgba);

    // Keep the depth of the 3D pass in the target framebuffer (it always is without
    // anti-aliasing; with it, this costs a copy per frame). For UI drawn through a camera.
    static void resolveDepth(bool on);
    // Time each pass of the 3D frame into stats(), waiting for the GPU after each (benchmarks).
    static void timePasses(bool on);

    // 2D over the bound framebuffer, after Render: the UI's triangles (returns the GPU draws
    // made, 0 on the null backend), and flat rectangles blended over the frame (x, y from the
    // bottom-left, width, height in pixels; the colour's alpha is the opacity).
    static int DrawOverlay(const OverlayBatch& batch, int fbWidth, int fbHeight);
    static void FillRects(const std::vector<glm::ivec4>& rects, glm::vec4 color, int fbWidth, int fbHeight);

    static const RenderStats& stats();
    // Heap allocations on this thread inside the backend's calls (drawing, the overlay, reading
    // pixels) since the process started: with OpenGL, the driver's own (the backend's planning
    // happens before, in the queue, which allocates nothing in a steady frame).
    static long long allocationsInBackend();
    // The plan of the last frame (cameras, visible items, shadow casters).
    static const RenderQueue& lastQueue();

private:
    static RenderBackend& Backend();
};

}  // namespace engine
