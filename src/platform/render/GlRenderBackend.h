#pragma once
#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/GlOverlayPass.h"
#include "platform/render/GlProgram.h"
#include "platform/render/RenderBackend.h"

namespace engine {

// The OpenGL 3.3 core renderer. Each frame: per camera an optional shadow-map pass, then the
// camera's clear and gradient background, instanced opaque batches (one draw per mesh and
// shader), 3D text and transparent meshes, all into a multisampled scene buffer; finally the
// scene buffer is resolved into the framebuffer that was bound when Draw was called.
class GlRenderBackend final : public RenderBackend {
public:
    // Needs a current OpenGL 3.3 core context with GLEW loaded. Null with a message on failure.
    static std::unique_ptr<GlRenderBackend> Create(std::string& error);
    ~GlRenderBackend() override;

    void Draw(const RenderQueue& queue, int fbWidth, int fbHeight, RenderStats& stats) override;
    // Draws a made-up frame into the bound framebuffer (the shadow map, every mesh program with
    // the default quality's states, the background, blending, the UI pass) and waits for it:
    // a software driver compiles each shader variant at its first draw. Reads no settings and
    // no scene, so another thread may build the scene meanwhile.
    void WarmUp(int fbWidth, int fbHeight);
    bool ReadPixels(int x, int y, int width, int height, std::vector<std::uint8_t>& rgba) override;
    bool isOpenGL() const override { return true; }
    // Also copy the scene buffer's depth into the target (for UI drawn through a camera).
    void resolveDepth(bool on) override { resolveDepth_ = on; }
    void timePasses(bool on) override { timePasses_ = on; }
    // Whether each camera waits for its shadow map to be drawn before the pass that samples it:
    // on for Mesa's software rasterisers (found at Create), off for a GPU. The picture is the
    // same either way.
    bool waitsForShadowMap() const { return waitForShadowMap_; }
    void waitForShadowMap(bool on) { waitForShadowMap_ = on; }
    int DrawOverlay(const OverlayBatch& batch, int fbWidth, int fbHeight) override {
        return overlay_.Draw(batch, fbWidth, fbHeight);
    }
    void FillRects(const std::vector<glm::ivec4>& rects, glm::vec4 color, int fbWidth,
                   int fbHeight) override {
        overlay_.FillRects(rects, color, fbWidth, fbHeight);
    }

private:
    GlRenderBackend() = default;
    bool Init(std::string& error);
    // Draw, with the anti-aliasing samples and anisotropy given; `warmUp` leaves the text atlas.
    void DrawQueue(const RenderQueue& queue, int w, int h, RenderStats& stats, int requestedSamples,
                   float aniso, bool warmUp);

    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        // The shadow pass's: positions (and bones) only, with the vertices welded (see
        // Mesh::WeldPositions); 0 for an open mesh that welding leaves about as large.
        GLuint shadowVao = 0, shadowIbo = 0;
        // Closed surfaces (Mesh::ClosedSurface): the shadow pass may cull their back faces.
        bool closed = false;
        GLsizei indexCount = 0;
        std::uint64_t version = 0;
        float yMin = 0, yMax = 1;
    };
    GpuMesh& Upload(const Mesh& mesh);
    // The mesh's buffers and vertex arrays, or only the shadow pass's.
    static void DeleteBuffers(GpuMesh& g, bool shadowOnly);
    void UploadShadowIndices(const Mesh& mesh, GpuMesh& g, const std::vector<std::uint32_t>& indices,
                             GLsizei stride, bool skinned);
    void ReleaseRetired();
    void EnsureSceneBuffer(int w, int h, int samples);
    static bool HasDepth(GLint fbo);
    static bool CoversFramebuffer(const RenderQueue& queue, int w, int h);
    void EnsureShadowMap(int size);
    void UpdateAtlas(float anisotropy);
    void SetFrameUniforms(GlProgram& p, const CameraView& v, const FrameLighting& l, bool shadowOn);
    // Writes the instances of the items and draws them in batches of equal mesh; skinned items
    // (one draw each, posed by the queue's bone palette) with `skinned`.
    void DrawItems(const std::vector<DrawItem>& items, GlProgram* lit, GlProgram* unlit, GlProgram* gradient,
                   GlProgram* skinned, RenderStats& stats);
    void DrawShadowMap(const CameraView& v, const FrameLighting& l, RenderStats& stats);
    void DrawTexts(const CameraView& v, const FrameLighting& l, RenderStats& stats);

    GlProgram lit_, litShadowed_, litSoft_, unlit_, gradient_, shadow_, background_, text_;
    // The same lit and shadow-map programs for skinned meshes (a bone palette instead of the
    // instance's matrix).
    GlProgram litSkinned_, litShadowedSkinned_, litSoftSkinned_, shadowSkinned_;
    const std::vector<glm::mat4>* palette_ = nullptr;  // of the queue being drawn
    GlOverlayPass overlay_;
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    GLuint instanceVbo_ = 0;
    std::size_t instanceCapacity_ = 0;
    std::vector<float> instanceData_;
    GLuint emptyVao_ = 0;

    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    int sceneW_ = 0, sceneH_ = 0, sceneSamples_ = -1;
    int maxSamples_ = 0;
    bool depthBlit_ = true;
    // Whether the camera pass waits for the shadow map's rasterisation before it samples it
    // (Mesa's software rasterisers, see DrawQueue).
    bool waitForShadowMap_ = false;
    bool resolveDepth_ = false;
    bool timePasses_ = false;
    // With timePasses_: waits for the GPU and adds the time since the last mark to `into`.
    void Mark(double* into);
    double markAt_ = 0;

    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;

    GLuint textVao_ = 0, textVbo_ = 0, atlasTex_ = 0;
    std::uint64_t atlasVersion_ = 0;
    int atlasTexHeight_ = 0;                            // rows of the atlas the texture holds
    std::vector<std::vector<std::uint8_t>> atlasMips_;  // levels 1.. of the atlas on the CPU
    float atlasAniso_ = -1;
    float maxAniso_ = 1;
    bool hasAniso_ = false;
    std::vector<float> textData_;
    std::vector<std::pair<GLint, GLsizei>> textRanges_;  // per text: first vertex, vertex count
};

}  // namespace engine
