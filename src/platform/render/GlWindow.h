#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/render/Bitmap.h"

struct SDL_Window;  // the window module wraps SDL; its users never see an SDL header

namespace engine {

// An SDL window with an OpenGL 3.3 core context (depth buffer, double buffered), current on
// the calling thread.
class GlWindow {
public:
    struct Options {
        std::string title = "liftoff";
        int width = 540;
        int height = 960;
        bool visible = true;
        bool resizable = true;
        bool fullscreen = false;
        bool highDpi = true;
        // A visible window needs a real display: SDL's offscreen and dummy drivers, which it
        // falls back to without one, count as "no display" unless asked for in SDL_VIDEODRIVER.
        bool requireDisplay = true;
    };
    enum class Failure { None, NoDisplay, NoContext };

    static std::unique_ptr<GlWindow> Open(const Options& options, std::string& error, Failure& failure);
    // Open in two steps: the quick checks (a display, the video subsystem) and then, maybe on
    // another thread, the window and its context (the slow part: the OpenGL driver is loaded).
    static bool StartVideo(const Options& options, std::string& error, Failure& failure);
    static std::unique_ptr<GlWindow> OpenAfterStart(const Options& options, std::string& error,
                                                    Failure& failure);
    // Called last on a thread of our own that opened the window: frees what the windowing
    // library keeps per thread (its error text, among others), which it frees by itself only
    // for threads it started.
    static void EndOpeningThread();
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    glm::ivec2 drawableSize() const;
    glm::ivec2 windowSize() const;
    void Swap();
    // Hands the context from one thread to another: release it on the one, make it current on
    // the other.
    void ReleaseCurrent();
    bool MakeCurrent();
    // Vsync on or off; false when the driver refuses.
    bool SetVsync(bool on);
    void SetFullscreen(bool on);
    bool fullscreen() const;
    // The picture the desktop shows for the window (title bar, task switcher).
    void SetIcon(const Bitmap& icon);

private:
    GlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace engine
