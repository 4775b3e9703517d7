#include "app/DesktopDriver.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/FakeClock.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/GlWindow.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/services/Haptics.h"
#if __has_include("platform/ui/CanvasRenderer.h")
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasRenderer.h"
#define LIFTOFF_HAS_UI 1
#endif

namespace liftoff {
namespace {
volatile std::sig_atomic_t g_stop = 0;
extern "C" void OnDesktopStopSignal(int) {
    g_stop = 1;
}

// The longest real frame the scene is given (a stall, a dragged window).
constexpr double kMaxFrame = 0.25;

void DrawUi(engine::Scene& scene, int w, int h) {
#ifdef LIFTOFF_HAS_UI
    engine::CanvasRenderer::RenderAll(scene, w, h);
#else
    (void)scene, (void)w, (void)h;
#endif
}
// A haptic impulse on a desktop without a rumble device shows as a short flash of the window's
// border: a frame a few pixels wide around the edge, as opaque as the pulse is strong. One
// full-screen triangle per side, cut to the side's strip by the scissor and blended over the
// frame; every piece of GL state it changes is put back.
struct BorderPulse {
    GLuint program = 0, vao = 0;
    GLint color = -1;
    bool failed = false;
};
BorderPulse g_pulse;

constexpr glm::vec3 kPulseColor{1.0f, 0.62f, 0.18f};

GLuint CompileStage(GLenum kind, const char* source) {
    const GLuint sh = glCreateShader(kind);
    glShaderSource(sh, 1, &source, nullptr);
    glCompileShader(sh);
    GLint ok = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(sh, sizeof log, nullptr, log);
        engine::Log::Warning(std::string("border pulse shader: ") + log);
        glDeleteShader(sh);
        return 0;
    }
    return sh;
}

bool MakeBorderPulse() {
    if (g_pulse.program) return true;
    if (g_pulse.failed) return false;
    g_pulse.failed = true;  // until it is made
    const GLuint vs = CompileStage(GL_VERTEX_SHADER,
                                   "#version 330 core\n"
                                   "void main() {\n"
                                   "    vec2 p = vec2(float(gl_VertexID & 1) * 4.0 - 1.0,\n"
                                   "                  float(gl_VertexID & 2) * 2.0 - 1.0);\n"
                                   "    gl_Position = vec4(p, 0.0, 1.0);\n"
                                   "}\n");
    const GLuint fs = CompileStage(GL_FRAGMENT_SHADER,
                                   "#version 330 core\n"
                                   "uniform vec4 uColor;\n"
                                   "out vec4 fragColor;\n"
                                   "void main() { fragColor = uColor; }\n");
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    const GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        engine::Log::Warning("border pulse shader did not link");
        glDeleteProgram(prog);
        return false;
    }
    g_pulse.program = prog;
    g_pulse.color = glGetUniformLocation(prog, "uColor");
    glGenVertexArrays(1, &g_pulse.vao);
    g_pulse.failed = false;
    return true;
}

void ReleaseBorderPulse() {
    if (g_pulse.program) glDeleteProgram(g_pulse.program);
    if (g_pulse.vao) glDeleteVertexArrays(1, &g_pulse.vao);
    g_pulse = BorderPulse{};
}

void DrawHapticBorder(int w, int h) {
    const float strength = engine::Haptics::pulseIntensity();
    if (strength <= 0 || w <= 0 || h <= 0 || !MakeBorderPulse()) return;
    const int width = std::max(4, static_cast<int>(std::lround(std::min(w, h) * 0.012)));

    GLint program = 0, vao = 0, viewport[4], scissor[4], srcRgb = 0, dstRgb = 0, srcA = 0, dstA = 0,
          eqRgb = 0, eqA = 0;
    GLboolean depthMask = GL_TRUE;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    glGetIntegerv(GL_BLEND_SRC_RGB, &srcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &dstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcA);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &dstA);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &eqRgb);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &eqA);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    const GLboolean blend = glIsEnabled(GL_BLEND), scissorOn = glIsEnabled(GL_SCISSOR_TEST),
                    depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE);

    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // The frame's alpha stays as it was (screenshots keep an opaque picture).
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(g_pulse.program);
    glBindVertexArray(g_pulse.vao);
    glUniform4f(g_pulse.color, kPulseColor.r, kPulseColor.g, kPulseColor.b, std::min(1.0f, strength));
    const GLint strips[4][4] = {{0, 0, w, width},
                                {0, h - width, w, width},
                                {0, width, width, h - 2 * width},
                                {w - width, width, width, h - 2 * width}};
    for (const auto& r : strips) {
        if (r[2] <= 0 || r[3] <= 0) continue;
        glScissor(r[0], r[1], r[2], r[3]);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }

    glBindVertexArray(static_cast<GLuint>(vao));
    glUseProgram(static_cast<GLuint>(program));
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    if (!scissorOn) glDisable(GL_SCISSOR_TEST);
    glBlendEquationSeparate(static_cast<GLenum>(eqRgb), static_cast<GLenum>(eqA));
    glBlendFuncSeparate(static_cast<GLenum>(srcRgb), static_cast<GLenum>(dstRgb), static_cast<GLenum>(srcA),
                        static_cast<GLenum>(dstA));
    if (!blend) glDisable(GL_BLEND);
    glDepthMask(depthMask);
    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}
}  // namespace

DesktopDriver::DesktopDriver(engine::Scene& scene, engine::FakeClock& clock, Settings settings)
    : scene_(scene), clock_(clock), settings_(std::move(settings)) {}

DesktopDriver::~DesktopDriver() {
    if (window_) {
        ReleaseBorderPulse();
#ifdef LIFTOFF_HAS_UI
        engine::CanvasRenderer::ReleaseGL();
#endif
        engine::Renderer::UseNull();
    }
}

bool DesktopDriver::Open(std::string& error, bool& noDisplay) {
    engine::GlWindow::Options o;
    o.width = settings_.width;
    o.height = settings_.height;
    o.fullscreen = settings_.fullscreen && !settings_.hidden;
    o.visible = !settings_.hidden;
    o.requireDisplay = !settings_.hidden;
    engine::GlWindow::Failure failure;
    window_ = engine::GlWindow::Open(o, error, failure);
    noDisplay = failure == engine::GlWindow::Failure::NoDisplay;
    if (!window_) return false;
    if (!engine::Renderer::UseOpenGL(&error)) {
        window_.reset();
        return false;
    }
    window_->SetVsync(true);
    // The UI lays out for the screen size from its first Awake on.
    engine::Input::screenSize(settings_.hidden ? glm::vec2(settings_.width, settings_.height)
                                               : glm::vec2(window_->drawableSize()));
#ifdef LIFTOFF_HAS_UI
    // A canvas drawn through a camera sits at its plane distance in front of the main camera,
    // tested against the depth of the 3D pass (Canvas::PlaneDepth).
    engine::Renderer::resolveDepth(true);
#endif
    return true;
}

glm::vec2 DesktopDriver::ToDrawable(float x, float y) const {
    const glm::ivec2 win = window_->windowSize(), fb = window_->drawableSize();
    const float sx = win.x > 0 ? static_cast<float>(fb.x) / static_cast<float>(win.x) : 1.0f;
    const float sy = win.y > 0 ? static_cast<float>(fb.y) / static_cast<float>(win.y) : 1.0f;
    return {x * sx, y * sy};
}

void DesktopDriver::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    engine::Application::isFocused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    quit_ = true;
                }
                break;
            case SDL_KEYDOWN: {
                const SDL_Keycode k = e.key.keysym.sym;
                const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                if (e.key.repeat) break;
                if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) {
                    window_->SetFullscreen(!window_->fullscreen());
                } else if (k == SDLK_F12) {
                    screenshotRequested_ = true;
                } else if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
                    engine::Input::PushKey(engine::Key::Back);
                }
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                engine::Input::PushPointer(
                    e.type == SDL_MOUSEBUTTONDOWN,
                    ToDrawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                engine::Input::MovePointer(
                    ToDrawable(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                engine::Input::Scroll(
                    static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                const glm::ivec2 fb = window_->drawableSize();
                const glm::vec2 p(e.tfinger.x * static_cast<float>(fb.x),
                                  e.tfinger.y * static_cast<float>(fb.y));
                const auto id = static_cast<long long>(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN) {
                    if (fingerId_ != -1) break;  // only the first finger is the pointer
                    fingerId_ = id;
                    engine::Input::PushPointer(true, p);
                } else if (id == fingerId_) {
                    if (e.type == SDL_FINGERUP) {
                        fingerId_ = -1;
                        engine::Input::PushPointer(false, p);
                    } else {
                        engine::Input::MovePointer(p);
                    }
                }
                break;
            }
            default:
                break;
        }
    }
    // One pause or resume per real change; a focus lost and regained within a frame is none.
    if (engine::Application::isFocused != reportedFocus_) {
        reportedFocus_ = engine::Application::isFocused;
        scene_.QueueApplicationPause(!reportedFocus_);
    }
}

void DesktopDriver::DrawFrame(int w, int h) {
    engine::RenderTarget::BindDefault();
    engine::Renderer::Render(scene_, w, h);
    DrawUi(scene_, w, h);
    DrawHapticBorder(w, h);
}

void DesktopDriver::SaveNumberedScreenshot(int w, int h) {
    engine::Bitmap img;
    std::string err;
    const std::string path = engine::Screenshot::NextNumberedPath(settings_.screenshotDir);
    if (!engine::Screenshot::Capture(w, h, img) || !engine::Screenshot::WritePng(path, img, err)) {
        engine::Log::Warning("screenshot failed: " +
                             (err.empty() ? std::string("cannot read the frame") : err));
        return;
    }
    engine::Log::Info("screenshot saved: " + path);
}

void DesktopDriver::Run() {
    g_stop = 0;
    auto oldTerm = std::signal(SIGTERM, OnDesktopStopSignal);
    auto oldInt = std::signal(SIGINT, OnDesktopStopSignal);
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    const double minFrame = settings_.fpsCap > 0 ? 1.0 / settings_.fpsCap : 0.0;
    const Uint64 started = last;
    long long frames = 0;
    while (!quit_ && !g_stop && !engine::Application::quitRequested()) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        PollEvents();
        if (quit_ || g_stop) break;
        const double dt = std::clamp(static_cast<double>(frameStart - last) / freq, 0.0, kMaxFrame);
        last = frameStart;

        const glm::ivec2 fb = window_->drawableSize();
        engine::Input::screenSize(glm::vec2(fb));
        engine::Input::Dispatch();
        scene_.Frame(static_cast<float>(dt));
        clock_.Advance(dt);
        if (engine::Application::quitRequested()) break;

        DrawFrame(fb.x, fb.y);
        if (screenshotRequested_) {
            screenshotRequested_ = false;
            SaveNumberedScreenshot(fb.x, fb.y);
        }
        window_->Swap();
        ++frames;

        // Frame cap on top of vsync (or instead of it, where the driver ignores vsync).
        for (;;) {
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / freq;
            const double left = minFrame - spent;
            if (left <= 0) break;
            if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000));
        }
    }
    std::signal(SIGTERM, oldTerm);
    std::signal(SIGINT, oldInt);
    const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - started) / freq;
    char line[96];
    std::snprintf(line, sizeof line, "window: %lld frames in %.1f s (%.1f per second)", frames, seconds,
                  seconds > 0 ? static_cast<double>(frames) / seconds : 0.0);
    engine::Log::Info(line);
}

bool DesktopDriver::RenderScreenshot(double seconds, Script script, const std::string& path,
                                     std::string& error) {
    HeadlessDriver::Settings s;
    s.fps = 60;
    s.maxSeconds = seconds;
    s.screenWidth = static_cast<float>(settings_.width);
    s.screenHeight = static_cast<float>(settings_.height);
    HeadlessDriver driver(scene_, clock_, s);
    driver.SetScript(std::move(script));
    driver.Run();

    const int w = settings_.width, h = settings_.height;
    engine::Input::screenSize({static_cast<float>(w), static_cast<float>(h)});
    auto target = engine::RenderTarget::Create(w, h, error);
    if (!target) return false;
    target->Bind();
    engine::Renderer::Render(scene_, w, h);
    DrawUi(scene_, w, h);
    DrawHapticBorder(w, h);
    engine::Bitmap img;
    if (!engine::Screenshot::Capture(w, h, img)) {
        error = "cannot read the rendered frame";
        return false;
    }
    engine::RenderTarget::BindDefault();
    return engine::Screenshot::WritePng(path, img, error);
}

}  // namespace liftoff
