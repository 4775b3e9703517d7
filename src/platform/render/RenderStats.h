#pragma once

namespace engine {

// What the last Renderer::Render did (for tests, benchmarks and the debug overlay).
struct RenderStats {
    int cameras = 0;
    int visibleRenderers = 0;  // summed over cameras
    int culledRenderers = 0;
    int texts = 0;
    int shadowCasters = 0;
    int shadowMapSize = 0;      // 0 when no shadow pass ran
    int drawCalls = 0;          // GPU draws, 0 on the null backend
    int shadowDrawsCulled = 0;  // shadow-map draws of closed casters, their back faces left out
    long long triangles = 0;
    int msaaSamples = 0;   // samples of the scene buffer
    float anisotropy = 0;  // applied to the renderer's textures (1 = off)
    bool fog = false;
    // Milliseconds of each pass, summed over cameras; filled only while Renderer::timePasses is
    // on (it waits for the GPU after every pass, which slows the frame down).
    double shadowMs = 0, opaqueMs = 0, backgroundMs = 0, blendedMs = 0;
};

}  // namespace engine
