#pragma once
// An OpenGL context on a hidden window, with the renderer started on it and, when asked for, an
// offscreen target of the window's size to draw into. Without a display or a 3.3 context,
// `error` says why: tests skip with it, benchmarks report it. Needs only the render module.
#include <memory>
#include <string>

#include "platform/render/GlWindow.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"

namespace testsupport {

class OffscreenGl {
public:
    // The target is `width` x `height`; so is the window unless `windowSide` gives it a small
    // square of its own (a large target then needs no large window).
    OffscreenGl(int width, int height, bool withTarget = true, int windowSide = 0) {
        engine::GlWindow::Options o;
        o.visible = false;
        o.requireDisplay = false;
        o.width = windowSide > 0 ? windowSide : width;
        o.height = windowSide > 0 ? windowSide : height;
        engine::GlWindow::Failure failure;
        window_ = engine::GlWindow::Open(o, error_, failure);
        if (!window_) {
            error_ = "no OpenGL 3.3 context: " + error_;
            return;
        }
        if (!engine::Renderer::UseOpenGL(&error_)) {
            error_ = "renderer: " + error_;
            return;
        }
        if (withTarget) target_ = engine::RenderTarget::Create(width, height, error_);
    }
    // The target first, then the renderer back to the null one, then the context.
    ~OffscreenGl() {
        target_.reset();
        if (window_) engine::Renderer::UseNull();
        window_.reset();
    }
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    bool ready() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    engine::RenderTarget* target() const { return target_.get(); }

private:
    std::unique_ptr<engine::GlWindow> window_;
    std::unique_ptr<engine::RenderTarget> target_;
    std::string error_;
};

}  // namespace testsupport
