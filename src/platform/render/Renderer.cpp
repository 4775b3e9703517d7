/*
 * Keeps one process-wide state (backend, frame plan, statistics, hooks) behind static calls that
 * mostly forward to the current backend. Render runs the hooks, plans the scene into the queue and
 * passes that plan to the backend. The state starts with a null backend and Use ignores a null
 * pointer, so the backend can be called without a check. Nothing here locks: apart from
 * CreateOpenGL, these calls share the state and belong on one thread.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

#include <GL/glew.h>

#include "platform/core/AllocationCounter.h"
#include "platform/core/Log.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/NullRenderBackend.h"

namespace engine {
namespace {
struct State {
    std::unique_ptr<RenderBackend> backend = std::make_unique<NullRenderBackend>();
    RenderQueue queue;
    RenderStats stats;
    // The last wishes set by the two switches, remembered so that Use can hand them to a backend
    // made later.
    bool resolveDepth = false;
    bool timePasses = false;
    long long backendAllocations = 0;
    std::vector<std::pair<const void*, std::function<void()>>> beforeRender;
};

// Counts the allocations made on this thread while it lives into `into`.
class CountInto {
public:
    explicit CountInto(long long& into) : into_(into), at_(AllocationCounter::thisThread()) {}
    // Adds only the difference: a thread counter of 100 at the start and 103 here adds 3.
    ~CountInto() { into_ += AllocationCounter::thisThread() - at_; }
    CountInto(const CountInto&) = delete;
    CountInto& operator=(const CountInto&) = delete;

private:
    long long& into_;
    long long at_;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

RenderBackend& Renderer::Backend() {
    return *S().backend;
}

std::unique_ptr<RenderBackend> Renderer::CreateOpenGL(std::string* error, int warmUpWidth, int warmUpHeight) {
    std::string err;
    // Has to be set before glewInit: it makes GLEW load entry points that a core context does not
    // list as extensions.
    glewExperimental = GL_TRUE;
    const GLenum g = glewInit();
    // GLEW reports a missing GLX display under EGL contexts after loading the core functions.
    if (g != GLEW_OK && g != GLEW_ERROR_NO_GLX_DISPLAY)
        err = "cannot load OpenGL functions: " +
              std::string(reinterpret_cast<const char*>(glewGetErrorString(g)));
    // Drains the errors glewInit can leave behind in a core context, so that a later glGetError
    // does not blame them on other calls.
    while (err.empty() && glGetError() != GL_NO_ERROR) {
    }
    // Under GLEW this name is a function pointer, null when the driver did not supply it.
    if (err.empty() && !glGenVertexArrays) err = "OpenGL 3.3 functions are missing";
    std::unique_ptr<GlRenderBackend> b;
    if (err.empty()) b = GlRenderBackend::Create(err);
    // Null after any of the failures above, since Create is tried only while `err` is empty.
    if (!b) {
        if (error) *error = err;
        return nullptr;
    }
    if (warmUpWidth > 0 && warmUpHeight > 0) b->WarmUp(warmUpWidth, warmUpHeight);
    return b;
}

void Renderer::Use(std::unique_ptr<RenderBackend> backend) {
    if (!backend) return;
    // Applied before the swap, so the first frame already follows switches set earlier.
    backend->resolveDepth(S().resolveDepth);
    backend->timePasses(S().timePasses);
    // Destroys the previous backend.
    S().backend = std::move(backend);
}

bool Renderer::UseOpenGL(std::string* error) {
    std::string err;
    auto b = CreateOpenGL(&err);
    if (!b) {
        Log::Error("renderer: " + err);
        if (error) *error = err;
        return false;
    }
    Use(std::move(b));
    return true;
}

void Renderer::UseNull() {
    S().backend = std::make_unique<NullRenderBackend>();
}

void Renderer::resolveDepth(bool on) {
    S().resolveDepth = on;
    S().backend->resolveDepth(on);
}

void Renderer::timePasses(bool on) {
    S().timePasses = on;
    S().backend->timePasses(on);
}

bool Renderer::usingOpenGL() {
    return S().backend->isOpenGL();
}

void Renderer::AddBeforeRender(const void* owner, std::function<void()> fn) {
    // Keeps one hook per owner; adding again replaces the old hook and moves it to the end of the
    // order.
    RemoveBeforeRender(owner);
    S().beforeRender.emplace_back(owner, std::move(fn));
}

void Renderer::RemoveBeforeRender(const void* owner) {
    auto& hooks = S().beforeRender;
    hooks.erase(
        std::remove_if(hooks.begin(), hooks.end(), [owner](const auto& h) { return h.first == owner; }),
        hooks.end());
}

void Renderer::Render(Scene& scene, int w, int h) {
    State& s = S();
    // By index: a hook may add or remove hooks.
    for (std::size_t i = 0; i < s.beforeRender.size(); ++i) s.beforeRender[i].second();
    FontAtlas::FetchPending();  // a queued 3D glyph per drawn frame (see FontAtlas::Prefetch)
    // Cleared after the hooks, so a hook that reads stats() still sees the previous frame.
    s.stats = {};
    s.queue.Build(scene, w, h);
    s.stats.culledRenderers = s.queue.culledCount();
    {
        // The inner block ends the count right after Draw, which keeps hooks and planning out of
        // the backend's total.
        CountInto count(s.backendAllocations);
        s.backend->Draw(s.queue, w, h, s.stats);
    }
    // Without OpenGL these figures come from the plan instead.
    if (!s.backend->isOpenGL()) {
        s.stats.cameras = static_cast<int>(s.queue.views().size());
        s.stats.visibleRenderers = s.queue.visibleCount();
        s.stats.fog = s.queue.lighting().fog;
    }
}

int Renderer::DrawOverlay(const OverlayBatch& batch, int w, int h) {
    CountInto count(S().backendAllocations);
    return S().backend->DrawOverlay(batch, w, h);
}

void Renderer::FillRects(const std::vector<glm::ivec4>& rects, glm::vec4 color, int w, int h) {
    CountInto count(S().backendAllocations);
    S().backend->FillRects(rects, color, w, h);
}

bool Renderer::ReadPixels(int x, int y, int w, int h, std::vector<std::uint8_t>& rgba) {
    CountInto count(S().backendAllocations);
    return S().backend->ReadPixels(x, y, w, h, rgba);
}

long long Renderer::allocationsInBackend() {
    return S().backendAllocations;
}

// A reference to the live record: the next Render overwrites it, so copy it to compare frames.
const RenderStats& Renderer::stats() {
    return S().stats;
}
const RenderQueue& Renderer::lastQueue() {
    return S().queue;
}

}  // namespace engine
