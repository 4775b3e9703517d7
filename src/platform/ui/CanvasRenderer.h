#pragma once
#include <functional>

namespace engine {

class Canvas;
class Scene;

// Draws the UI through the renderer's overlay pass over whatever the bound framebuffer holds
// (the desktop loop calls it after the 3D pass). One vertex buffer and one texture (the UI atlas)
// for everything; one draw per canvas, more only where a scroll view clips. The UI lays out for
// Input::screenSize() and is stretched to the framebuffer, so HiDPI framebuffers stay sharp.
// On the null renderer the frame is laid out and batched but nothing is drawn.
class CanvasRenderer {
public:
    static void RenderAll(Scene& scene, int fbWidth, int fbHeight);

    // A camera-mode canvas is drawn at the depth of its plane (Canvas::PlaneDepth) with the depth
    // test on, so nearer 3D objects cover it; this hook, when set, supplies that depth instead
    // (tests). Without a camera, or when the hook returns false, the canvas is drawn without a
    // depth test (still under the overlay canvases). The 3D pass must leave its depth in the
    // target (Renderer::resolveDepth).
    static inline std::function<bool(const Canvas&, float& depth)> planeDepth;

    struct Stats {
        int drawCalls = 0;
        int vertices = 0;
        int triangles = 0;
    };
    static Stats lastStats();
};

}  // namespace engine
