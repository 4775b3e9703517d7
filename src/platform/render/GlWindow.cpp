/*
 * Opens an SDL window with an OpenGL 3.3 core context and owns both until it is destroyed.
 * StartVideo begins SDL's video subsystem, then OpenAfterStart creates the window and context;
 * Open runs the two in order. A failed step returns false or null, with a message in `error` and
 * the kind in `failure`.
 */
#include "platform/render/GlWindow.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

namespace engine {

std::unique_ptr<GlWindow> GlWindow::Open(const Options& o, std::string& error, Failure& failure) {
    if (!StartVideo(o, error, failure)) return nullptr;
    return OpenAfterStart(o, error, failure);
}

bool GlWindow::StartVideo(const Options& o, std::string& error, Failure& failure) {
    failure = Failure::None;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // Decided from the environment before SDL starts, because SDL could otherwise fall back to a
    // driver that shows nothing. Setting SDL_VIDEODRIVER skips this test.
    if (o.requireDisplay && !asked && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        error = "no display";
        failure = Failure::NoDisplay;
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video: ") + SDL_GetError();
        failure = Failure::NoDisplay;
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool virtualDriver =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    // A driver without a screen passes only if it was asked for by its exact name: "dummy" asked
    // and "dummy" running is accepted, while nothing asked and "offscreen" running is refused.
    if (o.requireDisplay && virtualDriver && !(asked && std::strcmp(asked, driver) == 0)) {
        // No GlWindow exists yet whose destructor would balance the successful init.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display";
        failure = Failure::NoDisplay;
        return false;
    }
    return true;
}

// After StartVideo; the window's destructor ends the video subsystem StartVideo began.
std::unique_ptr<GlWindow> GlWindow::OpenAfterStart(const Options& o, std::string& error, Failure& failure) {
    failure = Failure::None;
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= o.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::unique_ptr<GlWindow> w(new GlWindow());
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                  o.height, flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        failure = Failure::NoContext;
        return nullptr;  // the destructor shuts the video subsystem down
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        failure = Failure::NoContext;
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    return w;
}

// The context goes before its window, and the subsystem last. Null handles are skipped, so a
// half-opened window can be destroyed too.
GlWindow::~GlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// In pixels, unlike windowSize: on a high-DPI display at scale 2, an 800x600 window can have a
// 1600x1200 drawable.
glm::ivec2 GlWindow::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 GlWindow::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

void GlWindow::Swap() {
    SDL_GL_SwapWindow(window_);
}

// Frees SDL's thread-local data for the calling thread, so it must run on the thread that is
// ending.
void GlWindow::EndOpeningThread() {
    SDL_TLSCleanup();
}

// A context can be current on only one thread at a time, so the old thread calls this before
// another calls MakeCurrent.
void GlWindow::ReleaseCurrent() {
    SDL_GL_MakeCurrent(window_, nullptr);
}

bool GlWindow::MakeCurrent() {
    return SDL_GL_MakeCurrent(window_, context_) == 0;
}

// Acts on the current context; false if the interval could not be set.
bool GlWindow::SetVsync(bool on) {
    return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

void GlWindow::SetFullscreen(bool on) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool GlWindow::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void GlWindow::SetIcon(const Bitmap& icon) {
    if (icon.empty()) return;
    // The surface borrows the icon's pixels, with rows of width * 4 bytes; freeing it leaves them
    // to the bitmap.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.rgba.data()), icon.width,
                                           icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

}  // namespace engine
