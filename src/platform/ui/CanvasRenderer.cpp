/*
 * Draws one UI frame: CanvasTree lays the scene out, CanvasBatch turns the nodes into triangles,
 * and the result goes to Renderer::DrawOverlay with clip rectangles in framebuffer pixels and a
 * depth for camera-mode canvases. The steps must run in that order, since each reads the lists the
 * one before has filled. All of them live in one static state that is reused from frame to frame.
 */
#include "platform/ui/CanvasRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/render/OverlayBatch.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasBatch.h"
#include "platform/ui/CanvasTree.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiAtlas.h"

namespace engine {
namespace {
struct State {
    CanvasTree tree;
    CanvasBatch batch;
    OverlayBatch overlay;
    CanvasRenderer::Stats stats;
};

State& S() {
    static State s;
    return s;
}
}  // namespace

CanvasRenderer::Stats CanvasRenderer::lastStats() {
    return S().stats;
}

void CanvasRenderer::RenderAll(Scene& scene, int fbWidth, int fbHeight) {
    State& st = S();
    // Cleared before the early returns, so a frame that draws nothing reports zeros.
    st.stats = {};
    Font::FetchPending();  // a queued glyph per drawn frame (see Font::Prefetch)
    if (fbWidth <= 0 || fbHeight <= 0) return;
    const glm::vec2 screen = Canvas::ScreenSize();
    st.tree.Build(screen, &scene);
    st.batch.Build(st.tree);
    const auto& draws = st.batch.draws();
    if (draws.empty()) return;

    OverlayBatch& out = st.overlay;
    out.screen = screen;
    // Only pointers are passed on; they refer to the batch's own lists, which the next Build
    // refills.
    out.vertices = &st.batch.vertices();
    out.indices = &st.batch.indices();
    out.draws.clear();
    // Framebuffer pixels per screen pixel, for example 2 on both axes when the framebuffer is
    // twice the screen size.
    const glm::vec2 px(static_cast<float>(fbWidth) / screen.x, static_cast<float>(fbHeight) / screen.y);
    int lastBatch = -1;
    bool useDepth = false;
    float depth = 0;
    for (const CanvasBatch::Draw& d : draws) {
        // Draws of one batch follow each other, so the plane depth is worked out once per canvas
        // and reused for its further draws.
        if (d.batch != lastBatch) {
            lastBatch = d.batch;
            const CanvasTree::Batch& b = st.tree.batches()[static_cast<std::size_t>(d.batch)];
            depth = 0;
            useDepth = b.mode == RenderMode::ScreenSpaceCamera && b.canvas &&
                       (planeDepth ? planeDepth(*b.canvas, depth) : b.canvas->PlaneDepth(depth));
        }
        OverlayDraw o;
        o.firstIndex = d.firstIndex;
        o.indexCount = d.indexCount;
        o.depthTest = useDepth;
        o.depth = std::clamp(depth, 0.0f, 1.0f);
        o.clipped = d.clipped;
        if (d.clipped) {
            // The edges are rounded outwards so that no partly covered pixel is cut off. At a
            // factor of 2, x from 10.3 to 50.2 becomes 20.6 to 100.4, hence x0 = 20, x1 = 101 and
            // a width of 81.
            const int x0 = static_cast<int>(std::floor(d.clip.xMin() * px.x));
            const int y0 = static_cast<int>(std::floor(d.clip.yMin() * px.y));
            const int x1 = static_cast<int>(std::ceil(d.clip.xMax() * px.x));
            const int y1 = static_cast<int>(std::ceil(d.clip.yMax() * px.y));
            o.clip = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        }
        out.draws.push_back(o);
    }
    UiAtlas& atlas = UiAtlas::Instance();
    out.atlas = {atlas.width(),   atlas.height(),   atlas.pixels(),
                 atlas.version(), atlas.dirtyMin(), atlas.dirtyMax()};

    const int made = Renderer::DrawOverlay(out, fbWidth, fbHeight);
    // The rows an OpenGL backend has taken are clean; without one they stay marked, so a backend
    // switched on later still gets them.
    if (made > 0) atlas.ClearDirty();
    st.stats.drawCalls = std::max(0, made);
    if (made > 0) {
        st.stats.vertices = static_cast<int>(st.batch.vertices().size());
        st.stats.triangles = static_cast<int>(st.batch.indices().size() / 3);
    }
}

}  // namespace engine
