#pragma once
#include <memory>
#include <string>

namespace engine {

// An offscreen RGBA8 framebuffer with depth, for screenshots without a visible window and for
// tests. Bind() makes it the target of Renderer::Render and ReadPixels.
class RenderTarget {
public:
    static std::unique_ptr<RenderTarget> Create(int width, int height, std::string& error);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    void Bind() const;
    static void BindDefault();
    int width() const { return w_; }
    int height() const { return h_; }

private:
    RenderTarget() = default;
    unsigned int fbo_ = 0, color_ = 0, depth_ = 0;  // GL names
    int w_ = 0, h_ = 0;
};

}  // namespace engine
