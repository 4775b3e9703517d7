#include "app/DesktopDriver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "app/SessionRecorder.h"
#include "app/WindowStats.h"
#include "content/AppIcon.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SettableClock.h"
#include "platform/core/Trace.h"
#include "platform/input/EventPump.h"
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
// border: a frame a few pixels wide around the edge, as opaque as the pulse is strong.
constexpr glm::vec3 kPulseColor{1.0f, 0.62f, 0.18f};

// Made with the program, not at the first pulse (in the middle of a flight).
std::vector<glm::ivec4> g_pulseStrips(4);

void DrawHapticBorder(int w, int h) {
    const float strength = engine::Haptics::pulseIntensity();
    if (strength <= 0 || w <= 0 || h <= 0) return;
    const int width = std::max(4, static_cast<int>(std::lround(std::min(w, h) * 0.012)));
    static std::vector<glm::ivec4>& strips = g_pulseStrips;  // kept: a pulse's frames allocate nothing
    strips[0] = {0, 0, w, width};
    strips[1] = {0, h - width, w, width};
    strips[2] = {0, width, width, h - 2 * width};
    strips[3] = {w - width, width, width, h - 2 * width};
    engine::Renderer::FillRects(strips, glm::vec4(kPulseColor, std::min(1.0f, strength)), w, h);
}
}  // namespace

DesktopDriver::DesktopDriver(engine::Scene& scene, engine::SettableClock& clock, Settings settings)
    : scene_(scene), clock_(clock), settings_(std::move(settings)), input_(scene) {}

DesktopDriver::~DesktopDriver() {
    if (opening_.joinable()) {
        opening_.join();
        if (window_) window_->MakeCurrent();
        backend_.reset();  // its GL objects go while the context is current
    }
    if (window_) {
        engine::Renderer::UseNull();  // frees the GL objects while the context is still current
    }
}

bool DesktopDriver::Open(std::string& error, bool& noDisplay) {
    // The window and its devices are the machine's: their lines stay out of the game's trace,
    // so that a replay of the session writes the same trace.
    engine::Trace::Muted machine;
    engine::GlWindow::Options o;
    o.width = settings_.width;
    o.height = settings_.height;
    o.fullscreen = settings_.fullscreen && !settings_.hidden;
    o.visible = !settings_.hidden;
    o.requireDisplay = !settings_.hidden;
    engine::GlWindow::Failure failure;
#ifdef LIFTOFF_HAS_UI
    // A canvas drawn through a camera sits at its plane distance in front of the main camera,
    // tested against the depth of the 3D pass (Canvas::PlaneDepth).
    engine::Renderer::resolveDepth(true);
#endif
    if (o.fullscreen) {
        // The screen's size is the window's: known only once it is open.
        window_ = engine::GlWindow::Open(o, error, failure);
        noDisplay = failure == engine::GlWindow::Failure::NoDisplay;
        if (!window_) return false;
        if (!engine::Renderer::UseOpenGL(&error)) {
            window_.reset();
            return false;
        }
        FinishOpen();
        return true;
    }
    // A missing display is told before any work; the slow part runs beside the scene's build.
    if (!engine::GlWindow::StartVideo(o, error, failure)) {
        noDisplay = failure == engine::GlWindow::Failure::NoDisplay;
        return false;
    }
    noDisplay = false;
    opening_ = std::thread([this, o] {
        engine::GlWindow::Failure f;
        window_ = engine::GlWindow::OpenAfterStart(o, openError_, f);
        if (window_) {
            const glm::ivec2 fb = window_->drawableSize();
            backend_ = engine::Renderer::CreateOpenGL(&openError_, fb.x, fb.y);
            window_->ReleaseCurrent();
        }
        engine::GlWindow::EndOpeningThread();
    });
    // The UI lays out for the screen size from its first Awake on: the size asked for.
    engine::Input::screenSize(glm::vec2(settings_.width, settings_.height));
    return true;
}

bool DesktopDriver::WaitOpen(std::string& error) {
    if (!opening_.joinable()) return window_ != nullptr;
    // The first layout rasterises the UI's glyphs: work for this thread while the other one
    // waits for the driver. Drawn by the null renderer, the atlas stays marked for the upload.
    DrawUi(scene_, settings_.width, settings_.height);
    opening_.join();
    engine::Trace::Muted machine;
    if (!window_ || !backend_ || !window_->MakeCurrent()) {
        error = openError_.empty() ? std::string("cannot make the OpenGL context current") : openError_;
        backend_.reset();
        window_.reset();
        return false;
    }
    engine::Renderer::Use(std::move(backend_));
    FinishOpen();
    return true;
}

void DesktopDriver::FinishOpen() {
    window_->SetVsync(true);
    pump_ = std::make_unique<engine::EventPump>();
    engine::Input::screenSize(settings_.hidden ? glm::vec2(settings_.width, settings_.height)
                                               : glm::vec2(window_->drawableSize()));
}

bool DesktopDriver::PollEvents(std::vector<engine::InputEvent>& events) {
    const glm::vec2 win(window_->windowSize()), fb(window_->drawableSize());
    const glm::vec2 scale(win.x > 0 ? fb.x / win.x : 1.0f, win.y > 0 ? fb.y / win.y : 1.0f);
    engine::Trace::Muted machine;  // game controllers coming and going
    const engine::EventPump::Requests r = pump_->Poll(events, scale, fb);
    if (r.toggleFullscreen) window_->SetFullscreen(!window_->fullscreen());
    if (r.screenshot) screenshotRequested_ = true;
    if (r.saveSession) saveSessionRequested_ = true;
    return !r.quit;
}

void DesktopDriver::DrawFrame(int w, int h) {
    engine::RenderTarget::BindDefault();
    engine::Renderer::Render(scene_, w, h);
    DrawUi(scene_, w, h);
    DrawHapticBorder(w, h);
}

void DesktopDriver::SaveNumberedScreenshot(int w, int h) {
    engine::Trace::Muted machine;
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

void DesktopDriver::SetScript(Script script) {
    HeadlessDriver::Settings s;
    s.screenWidth = static_cast<float>(settings_.width);
    s.screenHeight = static_cast<float>(settings_.height);
    script_ = std::make_unique<HeadlessDriver>(scene_, clock_, s);
    script_->SetScript(std::move(script));
}

void DesktopDriver::SaveSession() {
    if (!recorder_) return;
    std::error_code ec;
    std::filesystem::create_directories(settings_.sessionDir, ec);
    std::string path;
    for (int n = 1;; ++n) {
        char name[40];
        std::snprintf(name, sizeof name, "session-%04d.jsonl", n);
        path = (std::filesystem::path(settings_.sessionDir) / name).string();
        if (!std::filesystem::exists(path, ec)) break;
    }
    std::string err;
    // The window's own lines stay out of the game's trace, so a replay writes the same one.
    engine::Trace::Muted muted;
    if (recorder_->SaveCopy(path, err))
        engine::Log::Info("session saved: " + path + " (replay it with liftoff --replay " + path + ")");
    else
        engine::Log::Warning("session not saved: " + err);
}

void DesktopDriver::Run() {
    using Clock = std::chrono::steady_clock;
    g_stop = 0;
    auto oldTerm = std::signal(SIGTERM, OnDesktopStopSignal);
    auto oldInt = std::signal(SIGINT, OnDesktopStopSignal);
    auto last = Clock::now();
    const double minFrame = settings_.fpsCap > 0 ? 1.0 / settings_.fpsCap : 0.0;
    const auto started = last;
    long long frames = 0;
    std::vector<engine::InputEvent> events;
    double elapsed = 0;  // unscaled seconds given to the scene so far
    if (script_) script_->SetRecorder(recorder_);
    WindowStats stats;
    stats.Start();
    while (!g_stop && !engine::Application::quitRequested()) {
        const auto frameStart = Clock::now();
        stats.BeginFrame();
        events.clear();
        // A stop signal during the poll ends the loop like the close button: as a quit in this
        // frame's input, so that a replay stops at the same frame.
        stats.BeginOutside();
        const bool open = PollEvents(events);
        stats.EndOutside();
        if (!open || g_stop) {
            engine::InputEvent quit;
            quit.type = engine::InputEvent::Type::Quit;
            if (events.empty() || !(events.back() == quit)) events.push_back(quit);
        }
        const double dt =
            std::clamp(std::chrono::duration<double>(frameStart - last).count(), 0.0, kMaxFrame);
        last = frameStart;
        if (recorder_) {
            recorder_->BeginFrame(dt);
            recorder_->AddInput(events);
        }
        if (script_) script_->ApplyScript(elapsed);
        if (input_.Apply(events) || (script_ && script_->quitRequested())) break;
        elapsed += dt;

        const glm::ivec2 fb = window_->drawableSize();
        engine::Input::screenSize(glm::vec2(fb));
        if (recorder_) recorder_->SetScreen(glm::vec2(fb));
        engine::Input::Dispatch();
        scene_.Frame(static_cast<float>(dt));
        clock_.Advance(dt);
        if (engine::Application::quitRequested()) break;

        const long long inBackend = engine::Renderer::allocationsInBackend();
        DrawFrame(fb.x, fb.y);
        stats.AddOutside(engine::Renderer::allocationsInBackend() - inBackend);
        if (screenshotRequested_) {
            screenshotRequested_ = false;
            SaveNumberedScreenshot(fb.x, fb.y);
        }
        if (saveSessionRequested_) {
            saveSessionRequested_ = false;
            SaveSession();
        }
        stats.BeginOutside();
        window_->Swap();
        stats.EndOutside();
        stats.EndFrame(CurrentRunPhase());
        ++frames;
        if (!iconSet_) {  // after the first frame: drawing the icon is not worth waiting for
            iconSet_ = true;
            window_->SetIcon(content::DrawAppIcon(128));
        }

        // Frame cap on top of vsync (or instead of it, where the driver ignores vsync).
        for (;;) {
            const double left = minFrame - std::chrono::duration<double>(Clock::now() - frameStart).count();
            if (left <= 0) break;
            if (left > 0.002) std::this_thread::sleep_for(std::chrono::duration<double>(left - 0.001));
        }
    }
    std::signal(SIGTERM, oldTerm);
    std::signal(SIGINT, oldInt);
    if (settings_.stats) std::fputs(stats.Report().c_str(), stderr);
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    engine::Trace::Muted machine;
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
