#pragma once
#include "platform/render/RenderBackend.h"

namespace engine {

// Headless rendering: the frame is planned (so culling and cameras behave the same) but no
// graphics call is made.
class NullRenderBackend final : public RenderBackend {
public:
    void Draw(const RenderQueue& queue, int fbWidth, int fbHeight, RenderStats& stats) override;
    bool ReadPixels(int, int, int, int, std::vector<std::uint8_t>&) override { return false; }
    bool isOpenGL() const override { return false; }
};

}  // namespace engine
