#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/HeadlessDriver.h"

#include "app/FrameInput.h"

namespace engine {
class Scene;
class SettableClock;
class GlWindow;
class EventPump;
class RenderBackend;
}  // namespace engine

namespace liftoff {

class SessionRecorder;

// Runs the game in a window: the window system's events in (through the input module's event
// pump), one scene frame per display frame in real time, the 3D pass, the UI on top, swap. Also renders the
// `--screenshot` picture after simulated frames.
class DesktopDriver {
public:
    struct Settings {
        int width = 540;
        int height = 960;
        bool fullscreen = false;
        int fpsCap = 60;
        std::string screenshotDir;  // F12 pictures
        std::string sessionDir;     // F9 sessions
        bool hidden = false;        // for --screenshot: no window on screen, any video driver
        bool stats = false;         // --stats: print WindowStats at the end
    };
    static constexpr const char* kNoDisplayMessage =
        "liftoff: no display found; run with --headless (or use scripts/play, which falls back to it)";

    DesktopDriver(engine::Scene& scene, engine::SettableClock& clock, Settings settings);
    ~DesktopDriver();
    DesktopDriver(const DesktopDriver&) = delete;
    DesktopDriver& operator=(const DesktopDriver&) = delete;

    // Opens the window and switches the renderer to OpenGL. On failure `error` says why and
    // `noDisplay` tells whether there was no display at all. A window of a given size (not
    // fullscreen) is only started here: after the quick checks, the window, its context and the
    // renderer's shader warm-up are made on a thread of their own while the caller builds the
    // scene; WaitOpen takes them over.
    bool Open(std::string& error, bool& noDisplay);
    // Lays the UI out once (its glyphs rasterised) while the window is still being made, then
    // waits for it and takes its context over. False with `error` when it could not be made.
    bool WaitOpen(std::string& error);

    // Timed script actions in the window, at their seconds of real time since start.
    void SetScript(Script script);
    // The session since start, frame by frame; F9 writes it to a file in sessionDir.
    void SetRecorder(SessionRecorder* recorder) { recorder_ = recorder; }

    // The interactive loop: until the window is closed, the game quits, or SIGTERM/SIGINT.
    void Run();

    // Runs `seconds` of simulated frames at 1/60 s (with the script, if any) through the
    // headless driver, then draws one frame at the window's size and writes it as PNG.
    bool RenderScreenshot(double seconds, Script script, const std::string& path, std::string& error);

private:
    // This frame's input events; false when the window is to close.
    bool PollEvents(std::vector<engine::InputEvent>& events);
    void DrawFrame(int fbWidth, int fbHeight);
    void SaveNumberedScreenshot(int fbWidth, int fbHeight);
    void SaveSession();

    engine::Scene& scene_;
    engine::SettableClock& clock_;
    Settings settings_;
    void FinishOpen();

    std::unique_ptr<engine::GlWindow> window_;
    std::thread opening_;  // makes window_ and backend_ (see Open)
    std::unique_ptr<engine::RenderBackend> backend_;
    std::string openError_;
    bool iconSet_ = false;
    std::unique_ptr<engine::EventPump> pump_;
    FrameInput input_;
    std::unique_ptr<HeadlessDriver> script_;  // applies the script's actions
    SessionRecorder* recorder_ = nullptr;
    bool screenshotRequested_ = false;
    bool saveSessionRequested_ = false;
};

}  // namespace liftoff
