/*
 * Renders a queue of camera views with OpenGL and leaves the picture in the framebuffer the caller
 * had bound. DrawQueue leads: for each view it fills a shadow map if needed, then draws opaque
 * items, the gradient background, texts and transparent items, and at the end copies an off-screen
 * result over. DrawItems turns items into instanced draws and gets each mesh through Upload, which
 * keeps buffers by mesh id and renews them when the version changes. The passes share the instance
 * buffer, the bone palette and GL state such as the clockwise front face, so they rely on
 * DrawQueue's order. WarmUp sends a small made-up scene down the same path.
 */
#include "platform/render/GlRenderBackend.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string_view>
#include <tuple>

#include "platform/render/FontAtlas.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Shaders.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TextMesh.h"

#ifndef GL_TEXTURE_MAX_ANISOTROPY
#define GL_TEXTURE_MAX_ANISOTROPY 0x84FE
#endif
#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY
#define GL_MAX_TEXTURE_MAX_ANISOTROPY 0x84FF
#endif

namespace engine {
namespace {
constexpr int kInstanceFloats = 24;  // model 16, colour 4, emission 4
// 96 bytes for each instance.
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);
constexpr GLsizei kVertexStride = 7 * sizeof(float);  // position 3, normal 3, colour as 4 bytes
// A skinned mesh's vertices also carry their bone, as a float.
constexpr GLsizei kSkinnedVertexStride = 8 * sizeof(float);
// The first slot after the vertex attributes 0 to 2 and the instance attributes 3 to 8.
constexpr GLuint kBoneAttribute = 9;

// Points the bound vertex array's instance attributes at record `firstInstance`. The draw calls
// count instances from 0 and take no base, so the offset has to be in the pointers: a batch
// starting at item 5 reads from byte 480. It also leaves `vbo` as the bound array buffer.
void SetInstancePointers(GLuint vbo, std::size_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const std::size_t base = firstInstance * static_cast<std::size_t>(kInstanceStride);
    auto at = [&](int floatOffset) {
        return reinterpret_cast<const void*>(base + static_cast<std::size_t>(floatOffset) * sizeof(float));
    };
    // A mat4 attribute takes four consecutive slots, one for each column: floats 0, 4, 8 and 12 of
    // the record.
    for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, kInstanceStride, at(i * 4));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, kInstanceStride, at(16));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, kInstanceStride, at(20));
}

// Binds `vao`, made first when it is 0 with the per-instance attributes (3 to 8) the draws
// point at each batch.
void BindMeshVao(GLuint& vao, GLuint instanceVbo) {
    // A vertex array that already exists keeps its enabled attributes and divisors, so binding it
    // is enough. The caller's handle is filled in by reference on the first call.
    if (vao) {
        glBindVertexArray(vao);
        return;
    }
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    for (GLuint a = 3; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        // Divisor 1 moves these attributes on once per instance instead of once per vertex.
        glVertexAttribDivisor(a, 1);
    }
    SetInstancePointers(instanceVbo, 0);
}

// The bound vertex array's per-vertex attributes in `vbo`: the position, the bone of a skinned
// mesh and, unless `positionsOnly`, the normal and colour.
void PointVertices(GLuint vbo, GLsizei stride, bool skinned, bool positionsOnly) {
    // Each glVertexAttribPointer call below captures the buffer bound at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    if (!positionsOnly) {
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        // The colour's four bytes fill the space of one float at byte 24 and are normalised, so
        // 255 arrives as 1.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(6 * sizeof(float)));
    }
    if (skinned) {
        glEnableVertexAttribArray(kBoneAttribute);
        glVertexAttribPointer(kBoneAttribute, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(7 * sizeof(float)));
    } else {
        // The same vertex array may have held a skinned version of the mesh before, and its old
        // bone pointer would not fit the shorter stride.
        glDisableVertexAttribArray(kBoneAttribute);
    }
}

// Rounds the request down to 8, 4, 2 or 0 and then halves it until the driver's limit allows it. A
// request of 6 gives 4, or 2 when the limit is 2; 1 gives 0, which means no multisampling.
int ValidSamples(int requested, int maxSamples) {
    int s = requested >= 8 ? 8 : requested >= 4 ? 4 : requested >= 2 ? 2 : 0;
    while (s > maxSamples && s > 0) s = s > 2 ? s / 2 : 0;
    return s;
}
}  // namespace

// On failure the half-made backend is destroyed on return, and the caller gets null with the
// reason in `error`.
std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(std::string& error) {
    std::unique_ptr<GlRenderBackend> b(new GlRenderBackend());
    if (!b->Init(error)) return nullptr;
    return b;
}

bool GlRenderBackend::Init(std::string& error) {
    static const char* kMeshKinds[] = {"#define LIT",
                                       "#define LIT\n#define SHADOWS",
                                       "#define LIT\n#define SHADOWS\n#define SOFT",
                                       "#define UNLIT",
                                       "#define GRADIENT",
                                       "#define SHADOW"};
    // The order must match kMeshKinds: program i is built with the defines of row i.
    GlProgram* progs[] = {&lit_, &litShadowed_, &litSoft_, &unlit_, &gradient_, &shadow_};
    for (int i = 0; i < 6; ++i)
        if (!progs[i]->Build(kMeshKinds[i], Shaders::kMeshVertex, Shaders::kMeshFragment, error))
            return false;
    // The number is the row of kMeshKinds the skinned variant shares: 5 is the shadow pass. Unlit
    // and gradient have no skinned variant, so DrawItems uses the one skinned program it is given
    // for each item with bones.
    const std::pair<GlProgram*, int> skinned[] = {
        {&litSkinned_, 0}, {&litShadowedSkinned_, 1}, {&litSoftSkinned_, 2}, {&shadowSkinned_, 5}};
    // The shader's bone array gets its size from the same constant DrawItems checks before it
    // sends a palette.
    const std::string bones =
        "#define SKINNED\n#define MAX_BONES " + std::to_string(SkinnedMeshRenderer::kMaxBones) + "\n";
    for (const auto& [prog, kind] : skinned)
        if (!prog->Build(bones + kMeshKinds[kind], Shaders::kMeshVertex, Shaders::kMeshFragment, error))
            return false;
    if (!background_.Build("", Shaders::kBackgroundVertex, Shaders::kBackgroundFragment, error)) return false;
    if (!text_.Build("", Shaders::kTextVertex, Shaders::kTextFragment, error)) return false;

    glGenBuffers(1, &instanceVbo_);
    // For the background triangle, which has no vertex data but still needs a bound vertex array
    // in a core profile.
    glGenVertexArrays(1, &emptyVao_);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);

    glGenVertexArrays(1, &textVao_);
    glGenBuffers(1, &textVbo_);
    glBindVertexArray(textVao_);
    glBindBuffer(GL_ARRAY_BUFFER, textVbo_);
    glEnableVertexAttribArray(0);
    // Each text vertex is four floats, a position and an atlas coordinate, so the stride is 16
    // bytes.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glBindVertexArray(0);

    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, and a string_view cannot be made from a null pointer.
    const std::string_view name = renderer ? renderer : "";
    // These names belong to Mesa's software rasterisers. DrawQueue waits for the shadow map on
    // them.
    waitForShadowMap_ =
        name.find("llvmpipe") != std::string_view::npos || name.find("softpipe") != std::string_view::npos;
    hasAniso_ = GLEW_EXT_texture_filter_anisotropic || GLEW_ARB_texture_filter_anisotropic;
    if (hasAniso_) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &maxAniso_);
    // Empties the error queue, so that later glGetError checks do not report something left over
    // from the setup.
    while (glGetError() != GL_NO_ERROR) {
    }
    return true;
}

// Needs the context current. The names that are created on demand are tested first; the rest come
// from Init.
GlRenderBackend::~GlRenderBackend() {
    for (auto& [id, m] : meshes_) {
        DeleteBuffers(m, false);
    }
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &textVao_);
    glDeleteBuffers(1, &textVbo_);
    if (atlasTex_) glDeleteTextures(1, &atlasTex_);
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (sceneColor_) glDeleteRenderbuffers(1, &sceneColor_);
    if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
}

// Returns the GPU copy of a mesh, made or renewed only when its version differs. A new id gets an
// empty entry whose vao of 0 marks it as not yet built. An upload changes the bound vertex array
// and array buffer, so callers bind what they need after this call, not before.
GlRenderBackend::GpuMesh& GlRenderBackend::Upload(const Mesh& mesh) {
    GpuMesh& g = meshes_[mesh.id()];
    if (g.vao && g.version == mesh.version()) return g;
    mesh.MarkUploaded();
    // A bone list whose length differs from the vertex count is ignored, and the mesh is laid out
    // as a rigid one.
    const bool skinned = !mesh.bones.empty() && mesh.bones.size() == mesh.vertices.size();
    const int floats = skinned ? 8 : 7;
    const GLsizei stride = skinned ? kSkinnedVertexStride : kVertexStride;
    // BindMeshVao has to run before the index buffer is bound, because the binding is recorded in
    // whichever vertex array is current.
    if (!g.vao) {
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        BindMeshVao(g.vao, instanceVbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    } else {
        glBindVertexArray(g.vao);
    }
    // The vertex layout, again at each upload: a new version may have gained or lost its bones.
    PointVertices(g.vbo, stride, skinned, false);
    const std::size_t n = mesh.vertices.size();
    std::vector<float> data(n * static_cast<std::size_t>(floats));
    for (std::size_t i = 0; i < n; ++i) {
        float* d = &data[i * static_cast<std::size_t>(floats)];
        d[0] = mesh.vertices[i].x;
        d[1] = mesh.vertices[i].y;
        d[2] = mesh.vertices[i].z;
        // A normal list shorter than the vertices is filled up with straight up, and a short
        // colour list with white.
        const glm::vec3 nn = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
        d[3] = nn.x;
        d[4] = nn.y;
        d[5] = nn.z;
        // The clamp comes before the conversion to bytes: 1.2 would give 306, which wraps to 50. A
        // value of 0.5 rounds to 128.
        const glm::vec4 c = glm::clamp(i < mesh.colors.size() ? mesh.colors[i] : glm::vec4(1), 0.0f, 1.0f);
        const std::uint8_t rgba[4] = {static_cast<std::uint8_t>(std::lround(c.r * 255)),
                                      static_cast<std::uint8_t>(std::lround(c.g * 255)),
                                      static_cast<std::uint8_t>(std::lround(c.b * 255)),
                                      static_cast<std::uint8_t>(std::lround(c.a * 255))};
        // The bytes are copied as they are into one float's space. The attribute is declared as
        // bytes, so they are never read as a float.
        std::memcpy(&d[6], rgba, 4);
        // A float holds whole numbers up to 16777216 exactly, so a bone index survives the trip.
        if (skinned) d[7] = static_cast<float>(mesh.bones[i]);
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    // A mesh in pieces keeps its triangles in piece order, so that a run of pieces is a range.
    // (A skinned mesh's pieces would be cut across its bones' spaces: it is drawn whole.)
    const MeshPieces* pieces = skinned ? nullptr : &mesh.pieces();
    // A mesh with no pieces, or a skinned one, uses its own triangle list. Draws with a firstIndex
    // count in the list chosen here.
    const std::vector<std::uint32_t>& indices =
        !pieces || pieces->empty() ? mesh.triangles : pieces->triangles();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(indices.size());
    UploadShadowIndices(mesh, g, indices, stride, skinned);
    // Recorded after the buffers are filled; from now on Upload returns early until the mesh's
    // version moves.
    g.version = mesh.version();
    // The vertical extent goes to the gradient program as uGradRange.
    g.yMin = mesh.bounds().min().y;
    g.yMax = mesh.bounds().max().y;
    return g;
}

namespace {
constexpr float kShadowWeld = 1e-4f;  // metres in the mesh's space
}  // namespace

// Gives the shadow pass its own index list over the same vertices, with corners at equal places
// merged. A closed mesh gets one whatever its size; an open one only when the merge leaves at most
// three quarters of the corners. With 1000 vertices, 800 left means no separate list and 700 left
// means one is made.
void GlRenderBackend::UploadShadowIndices(const Mesh& mesh, GpuMesh& g,
                                          const std::vector<std::uint32_t>& indices, GLsizei stride,
                                          bool skinned) {
    // Corners within a tenth of a millimetre become one: a seam's corners computed by two
    // formulas (sin 0 and sin 2 pi) differ in their last bits, a crack that light would pass
    // through once back faces no longer fill it. A mesh is culled only as it is drawn here,
    // watertight.
    std::vector<std::uint32_t> welded(indices);
    const std::size_t left = mesh.WeldPositions(welded, kShadowWeld);
    // Judged on the welded indices: before welding, seams with duplicated corners would make a
    // solid mesh look open. DrawItems culls back faces in the shadow pass only when this is set.
    g.closed = Mesh::ClosedSurface(welded);
    // A smooth open mesh shares its corners already: its own buffers serve.
    if (!g.closed && left * 4 > mesh.vertices.size() * 3) {
        // An earlier version may have had shadow buffers. Setting their names to 0 makes DrawItems
        // fall back to the main vertex array.
        DeleteBuffers(g, true);
        return;
    }
    if (!g.shadowIbo) glGenBuffers(1, &g.shadowIbo);
    BindMeshVao(g.shadowVao, instanceVbo_);
    // The vertex buffer is shared with the main array; only the position, and the bone if there is
    // one, is read from it.
    PointVertices(g.vbo, stride, skinned, true);
    // shadowVao is bound by now, so this binding is recorded there and the main array keeps its
    // own index buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.shadowIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(welded.size() * sizeof(std::uint32_t)),
                 welded.data(), GL_STATIC_DRAW);
    // Leaves the main vertex array bound, as it was on entry.
    glBindVertexArray(g.vao);
}

// Removes the shadow part, and with `shadowOnly` false the main buffers too. Names go back to 0,
// which is what Upload, UploadShadowIndices and BindMeshVao test to decide whether to create them.
void GlRenderBackend::DeleteBuffers(GpuMesh& g, bool shadowOnly) {
    if (g.shadowVao) glDeleteVertexArrays(1, &g.shadowVao);
    if (g.shadowIbo) glDeleteBuffers(1, &g.shadowIbo);
    g.shadowVao = g.shadowIbo = 0;
    if (shadowOnly) return;
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    g.vao = g.vbo = g.ibo = 0;
}

// Frees the buffers of meshes that are gone. An id that was never uploaded has no entry and is
// passed over.
void GlRenderBackend::ReleaseRetired() {
    for (auto id : Mesh::TakeRetired()) {
        auto it = meshes_.find(id);
        if (it == meshes_.end()) continue;
        DeleteBuffers(it->second, false);
        meshes_.erase(it);
    }
}

// Remakes the storage only when the size or sample count changes; the names are kept. Colour and
// depth must have the same sample count, or the framebuffer would be incomplete. Leaves sceneFbo_
// bound, so the caller has to bind its target afterwards.
void GlRenderBackend::EnsureSceneBuffer(int w, int h, int samples) {
    if (sceneFbo_ && w == sceneW_ && h == sceneH_ && samples == sceneSamples_) return;
    if (!sceneFbo_) {
        glGenFramebuffers(1, &sceneFbo_);
        glGenRenderbuffers(1, &sceneColor_);
        glGenRenderbuffers(1, &sceneDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
    if (samples > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    if (samples > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    sceneW_ = w;
    sceneH_ = h;
    sceneSamples_ = samples;
}

// Allocates the depth texture again only when the size changes, and leaves shadowFbo_ bound.
void GlRenderBackend::EnsureShadowMap(int size) {
    if (shadowTex_ && size == shadowSize_) return;
    if (!shadowTex_) {
        glGenTextures(1, &shadowTex_);
        glGenFramebuffers(1, &shadowFbo_);
    }
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Beyond the map's edge the border's depth 1 reads as lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    // Sampling returns the result of comparing a reference depth with the stored one, not the
    // depth itself: 1 where the reference is less than or equal, so lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // The framebuffer has no colour attachment, so colour drawing and reading are turned off for
    // it.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    shadowSize_ = size;
}

namespace {
// Rows [r0, r1] of a mip level from the level above it: each texel the mean of its 2 x 2.
void Downsample(const std::uint8_t* src, int sw, int sh, std::uint8_t* dst, int dw, int r0, int r1) {
    for (int y = r0; y <= r1; ++y) {
        // The clamp serves levels that are already one texel high or wide: with sh of 1, both
        // source rows are row 0.
        const int y0 = std::min(2 * y, sh - 1), y1 = std::min(2 * y + 1, sh - 1);
        const std::uint8_t* a = src + static_cast<std::size_t>(y0) * static_cast<std::size_t>(sw);
        const std::uint8_t* b = src + static_cast<std::size_t>(y1) * static_cast<std::size_t>(sw);
        std::uint8_t* out = dst + static_cast<std::size_t>(y) * static_cast<std::size_t>(dw);
        for (int x = 0; x < dw; ++x) {
            const int x0 = std::min(2 * x, sw - 1), x1 = std::min(2 * x + 1, sw - 1);
            // Adding 2 before the division rounds to nearest: 0, 0, 1 and 1 give 1, where plain
            // division would give 0.
            out[x] = static_cast<std::uint8_t>((a[x0] + a[x1] + b[x0] + b[x1] + 2) / 4);
        }
    }
}
}  // namespace

// The 3D text atlas with its mip chain, made on the CPU and uploaded by the rows that changed:
// new glyphs touch a few rows, and the driver's own mipmap generation of the whole atlas cost
// about 0.1 s on a software renderer, at the first frame and again at every new glyph. The
// texture holds the atlas's rows in use only (a power of two, grown as glyphs are added), so
// the first upload is small too.
void GlRenderBackend::UpdateAtlas(float aniso) {
    FontAtlas& atlas = FontAtlas::Instance();
    const int w0 = atlas.width();
    // Doubles from 64 until the rows in use fit: 200 used rows give 256.
    int needed = 64;
    while (needed < atlas.usedRows() && needed < atlas.height()) needed *= 2;
    // Each level halves the one above but stays at least 1 wide and high. It reads atlasTexHeight_
    // when called, so that must be set before the levels are counted. A 1024 x 256 texture has 11
    // levels, the last ones being 2 x 1 and 1 x 1.
    auto levelSize = [&](std::size_t level) {
        return glm::ivec2(std::max(1, w0 >> level), std::max(1, atlasTexHeight_ >> level));
    };
    int top = 0, bottom = 0;  // rows of level 0 to upload
    if (!atlasTex_ || needed > atlasTexHeight_) {
        if (!atlasTex_) {
            glGenTextures(1, &atlasTex_);
            glBindTexture(GL_TEXTURE_2D, atlasTex_);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glBindTexture(GL_TEXTURE_2D, atlasTex_);
        atlasTexHeight_ = needed;
        std::size_t levels = 1;
        while (levelSize(levels - 1) != glm::ivec2(1)) ++levels;
        // Entry 0 stays empty, because level 0 is read straight from the font atlas.
        atlasMips_.resize(levels);
        for (std::size_t l = 1; l < levels; ++l) {
            const glm::ivec2 s = levelSize(l);
            atlasMips_[l].assign(static_cast<std::size_t>(s.x) * static_cast<std::size_t>(s.y), 0);
        }
        // The chain must end at the last level allocated here for the texture to be complete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
        for (std::size_t l = 0; l < levels; ++l) {
            const glm::ivec2 s = levelSize(l);
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(l), GL_R8, s.x, s.y, 0, GL_RED, GL_UNSIGNED_BYTE,
                         nullptr);
        }
        // The whole texture is about to be sent, so the pending dirty range is taken and dropped.
        // Left in place, it would be uploaded again later.
        atlas.TakeDirtyRows();
        top = 0;
        bottom = atlasTexHeight_ - 1;
        // Makes the version test below see a change for any atlas version other than 0, so the new
        // storage gets filled.
        atlasVersion_ = 0;
    } else {
        glBindTexture(GL_TEXTURE_2D, atlasTex_);
        if (atlasVersion_ != atlas.version()) std::tie(top, bottom) = atlas.TakeDirtyRows();
        // The texture can be shorter than the atlas, so the range is cut to the rows it has.
        bottom = std::min(bottom, atlasTexHeight_ - 1);
    }
    if (atlasVersion_ != atlas.version()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The dirty range is halved with each level: rows 10 to 13 become 5 to 6, then 2 to 3,
        // then 1. Levels must go in rising order, because each is averaged from the one just
        // updated.
        for (std::size_t l = 0; l < atlasMips_.size() && top <= bottom; ++l) {
            const glm::ivec2 s = levelSize(l);
            const std::uint8_t* data = l == 0 ? atlas.pixels() : atlasMips_[l].data();
            if (l > 0) {
                const glm::ivec2 up = levelSize(l - 1);
                const std::uint8_t* src = l == 1 ? atlas.pixels() : atlasMips_[l - 1].data();
                Downsample(src, up.x, up.y, atlasMips_[l].data(), s.x, top, bottom);
            }
            // Sends only the changed rows, at full width, from the first changed row of that
            // level's data.
            glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(l), 0, top, s.x, bottom - top + 1, GL_RED,
                            GL_UNSIGNED_BYTE,
                            data + static_cast<std::size_t>(top) * static_cast<std::size_t>(s.x));
            top /= 2;
            bottom /= 2;
        }
        atlasVersion_ = atlas.version();
    }
    // Anisotropy is stored with the texture, so it is set only on a change. Both branches above
    // have left the atlas texture bound.
    if (hasAniso_ && aniso != atlasAniso_) {
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, aniso);
        atlasAniso_ = aniso;
    }
}

// Loads the values that hold for a whole camera view into one program. Uniforms belong to their
// program, so DrawQueue calls this for each one the view may use. It leaves `p` in use.
void GlRenderBackend::SetFrameUniforms(GlProgram& p, const CameraView& v, const FrameLighting& l,
                                       bool shadowOn) {
    p.Use();
    glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(v.viewProj));
    glUniform3fv(p.Uniform("uCamPos"), 1, glm::value_ptr(v.position));
    glUniform2f(p.Uniform("uBend"), l.bendPivot, l.bendSize);
    // Without a light the colour goes in as black, which spares the shader a separate switch.
    const glm::vec3 lightColor = l.hasLight ? l.color : glm::vec3(0);
    glUniform3fv(p.Uniform("uLightDir"), 1, glm::value_ptr(l.direction));
    glUniform3fv(p.Uniform("uLightColor"), 1, glm::value_ptr(lightColor));
    glUniform3fv(p.Uniform("uAmbSky"), 1, glm::value_ptr(l.ambientSky));
    glUniform3fv(p.Uniform("uAmbEquator"), 1, glm::value_ptr(l.ambientEquator));
    glUniform3fv(p.Uniform("uAmbGround"), 1, glm::value_ptr(l.ambientGround));
    // The clear share of a pixel, 1 up to the fog's start and 0 from its end: a + b * distance.
    const float fogSpan = std::max(l.fogEnd - l.fogStart, 1e-3f);
    // With fog from 20 to 80 the pair is 1.333 and -0.0167, so a pixel at distance 50 is half
    // clear. Without fog, 1 and 0 give a clear share of 1 at any distance. The lower bound on
    // fogSpan prevents a division by zero when start and end meet.
    if (l.fog)
        glUniform2f(p.Uniform("uFog"), l.fogEnd / fogSpan, -1.0f / fogSpan);
    else
        glUniform2f(p.Uniform("uFog"), 1.0f, 0.0f);
    glUniform3fv(p.Uniform("uFogColor"), 1, glm::value_ptr(l.fogColor));
    if (shadowOn) {
        // Texture unit 1, where DrawQueue binds the shadow map. Unit 0 is kept for the atlas.
        glUniform1i(p.Uniform("uShadowMap"), 1);
        glUniformMatrix4fv(p.Uniform("uLightVP"), 1, GL_FALSE, glm::value_ptr(v.shadow.lightViewProj));
        glUniform1f(p.Uniform("uShadowStrength"), v.shadow.strength);
        glUniform1f(p.Uniform("uShadowTexel"), 1.0f / static_cast<float>(v.shadow.size));
        // The fade runs over the last fifth of the shadow distance.
        const float fadeSpan = std::max(v.shadow.distance * 0.2f, 1e-3f);
        // Again a + b * distance: for a shadow distance of 30 the span is 6 and the pair is -4 and
        // 1/6, which gives 0 at 24 and 1 at 30.
        glUniform2f(p.Uniform("uShadowFade"), -(v.shadow.distance - fadeSpan) / fadeSpan, 1.0f / fadeSpan);
        // One and a half shadow texels in world units, so the offset grows with a coarser map: a
        // texel of 0.05 gives 0.075.
        glUniform1f(p.Uniform("uNormalBias"), v.shadow.texelWorld * 1.5f);
    }
}

// Draws the items in list order, merging neighbours that differ only in their instance data. The
// instance records of the whole list are uploaded first, with record i belonging to item i, so a
// batch finds its data by its starting index. The caller sets depth, blend and frame uniforms
// beforehand.
void GlRenderBackend::DrawItems(const std::vector<DrawItem>& items, GlProgram* lit, GlProgram* unlit,
                                GlProgram* gradient, GlProgram* skinned, RenderStats& stats) {
    if (items.empty()) return;
    // The shadow pass is recognised by the program it passes in, which DrawShadowMap gives for all
    // three shader kinds.
    const bool shadowPass = lit == &shadow_;
    // The shadow pass draws open and thin casters from both sides (their shadow must not depend
    // on which side faces the light); a closed caster's back faces lie behind its front faces as
    // the light sees them, so leaving them out changes no depth in the map.
    bool culling = false;
    auto CullShadowBackFaces = [&culling](bool closed) {
        // Touches GL only on a change. `culling` starts false because DrawShadowMap turns culling
        // off before it calls DrawItems.
        if (closed == culling) return;
        if (closed)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        culling = closed;
    };
    instanceData_.resize(items.size() * kInstanceFloats);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        float* d = &instanceData_[i * kInstanceFloats];
        std::memcpy(d, glm::value_ptr(it.model), 16 * sizeof(float));
        std::memcpy(d + 16, glm::value_ptr(it.color), 4 * sizeof(float));
        glm::vec4 e = it.emission;
        // The emission's alpha carries the receive-shadows flag to the shader. A gradient item
        // keeps its own alpha.
        if (it.shader != ShaderKind::Gradient) e.a = it.receiveShadows ? 1.0f : 0.0f;
        std::memcpy(d + 20, glm::value_ptr(e), 4 * sizeof(float));
    }
    const std::size_t bytes = instanceData_.size() * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Both branches hand the buffer fresh storage, so the GPU can go on reading the previous
    // list's instances while new ones are written. Growth at least doubles the capacity, to keep
    // reallocations rare.
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                     GL_STREAM_DRAW);  // orphan
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData_.data());

    GlProgram* current = nullptr;
    std::size_t i = 0;
    while (i < items.size()) {
        std::size_t j = i + 1;
        const DrawItem& it = items[i];
        if (it.boneCount > 0) {
            // A whole skinned renderer: one draw of its merged pieces, posed by its bones.
            const Mesh* mesh = it.skin ? &it.skin->MergedMesh() : it.mesh;
            // The item's bones must lie inside this frame's palette and fit the shader's array.
            // With 40 matrices, 10 bones from index 30 pass and 10 from 31 do not. An item that
            // fails is skipped, not drawn unposed.
            const bool palette = palette_ && it.firstBone + it.boneCount <= palette_->size() &&
                                 it.boneCount <= static_cast<std::uint32_t>(SkinnedMeshRenderer::kMaxBones);
            if (!mesh || mesh->triangles.empty() || !palette) {
                i = j;
                continue;
            }
            if (skinned != current) {
                skinned->Use();
                current = skinned;
            }
            GpuMesh& g = Upload(*mesh);
            // Bound after Upload, which may have bound another vertex array. The welded shadow
            // list is used where the mesh has one.
            glBindVertexArray(shadowPass && g.shadowVao ? g.shadowVao : g.vao);
            if (shadowPass) {
                CullShadowBackFaces(g.closed);
                // Adds 1 when this draw had its back faces culled, else 0.
                stats.shadowDrawsCulled += culling;
            }
            // Even a single skinned draw takes its colour, emission and model from record i of the
            // shared buffer.
            SetInstancePointers(instanceVbo_, i);
            // Sends boneCount matrices in one go, so an item's bones must be consecutive in the
            // palette.
            glUniformMatrix4fv(skinned->Uniform("uBones"), static_cast<GLsizei>(it.boneCount), GL_FALSE,
                               glm::value_ptr((*palette_)[it.firstBone]));
            glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, 1);
            ++stats.drawCalls;
            stats.triangles += g.indexCount / 3;
            i = j;
            continue;
        }
        // Only neighbours are merged, which keeps the drawing order that blended items depend on:
        // meshes A, A, B, A make three draws. A skinned item ends the run.
        while (j < items.size() && items[j].boneCount == 0 && items[j].mesh == items[i].mesh &&
               items[j].firstIndex == items[i].firstIndex && items[j].indexCount == items[i].indexCount &&
               items[j].shader == items[i].shader && items[j].mirrored == items[i].mirrored)
            ++j;
        GlProgram* p = items[i].shader == ShaderKind::Lit     ? lit
                       : items[i].shader == ShaderKind::Unlit ? unlit
                                                              : gradient;
        // Compares with the last program used, so a run of batches of one kind switches once; in
        // the shadow pass all rigid kinds share a single program.
        if (p != current) {
            p->Use();
            current = p;
        }
        GpuMesh& g = Upload(*items[i].mesh);
        glBindVertexArray(shadowPass && g.shadowVao ? g.shadowVao : g.vao);
        if (shadowPass) {
            CullShadowBackFaces(g.closed);
            stats.shadowDrawsCulled += culling;
        }
        SetInstancePointers(instanceVbo_, i);
        // Set for each batch, since the range belongs to the mesh and not to the frame.
        if (items[i].shader == ShaderKind::Gradient) glUniform2f(p->Uniform("uGradRange"), g.yMin, g.yMax);
        const auto count = static_cast<GLsizei>(j - i);
        // An indexCount of 0 means the whole mesh, and firstIndex is then ignored. Otherwise the
        // range is turned into bytes below: first index 300 starts at byte 1200.
        const GLsizei indexCount =
            items[i].indexCount > 0 ? static_cast<GLsizei>(items[i].indexCount) : g.indexCount;
        const auto* first = reinterpret_cast<const void*>(
            static_cast<std::uintptr_t>(items[i].indexCount > 0 ? items[i].firstIndex : 0) *
            sizeof(std::uint32_t));
        // A mirrored pose turns the winding around; so does the front face for its batch.
        if (items[i].mirrored) glFrontFace(GL_CCW);
        glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, first, count);
        // Back to clockwise, which DrawQueue set and the next batch expects.
        if (items[i].mirrored) glFrontFace(GL_CW);
        ++stats.drawCalls;
        // Widened before the multiplication, because triangles times instances can exceed an int.
        stats.triangles += static_cast<long long>(indexCount / 3) * count;
        i = j;
    }
    // Nothing bound to the index buffer target later can end up in a mesh's vertex array.
    glBindVertexArray(0);
}

// Renders the view's casters into the depth texture as the light sees them. It changes the
// framebuffer, the viewport and the scissor test, so DrawQueue sets those again for the camera
// pass.
void GlRenderBackend::DrawShadowMap(const CameraView& v, const FrameLighting& l, RenderStats& stats) {
    EnsureShadowMap(v.shadow.size);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, v.shadow.size, v.shadow.size);
    // A clear is limited by the scissor box, and an earlier camera has left the test on.
    glDisable(GL_SCISSOR_TEST);
    // glClear leaves the depth buffer alone while depth writes are off.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Until a closed caster comes (see DrawItems). The light's view keeps the camera pass's
    // winding: front faces are clockwise in the map too.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the light, more on steep slopes, so that
    // surfaces do not shadow themselves in stripes.
    glPolygonOffset(2.0f, 4.0f);
    shadow_.Use();
    // The mesh shader's camera matrix is filled with the light's here. The bend is the same as in
    // the camera pass, so shadows follow the bent geometry.
    glUniformMatrix4fv(shadow_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(v.shadow.lightViewProj));
    glUniform2f(shadow_.Uniform("uBend"), l.bendPivot, l.bendSize);
    shadowSkinned_.Use();
    glUniformMatrix4fv(shadowSkinned_.Uniform("uViewProj"), 1, GL_FALSE,
                       glm::value_ptr(v.shadow.lightViewProj));
    glUniform2f(shadowSkinned_.Uniform("uBend"), l.bendPivot, l.bendSize);
    DrawItems(v.shadow.casters, &shadow_, &shadow_, &shadow_, &shadowSkinned_, stats);
    // The offset must not reach the camera pass, whose depths would then be shifted too.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    stats.shadowCasters += static_cast<int>(v.shadow.casters.size());
    stats.shadowMapSize = v.shadow.size;
}

// Gathers the quads of all texts into one vertex buffer and draws each text from its own range,
// with its own model matrix and colours. It reads the atlas texture and its height, so UpdateAtlas
// has to have run in this frame.
void GlRenderBackend::DrawTexts(const CameraView& v, const FrameLighting& l, RenderStats& stats) {
    if (v.texts.empty()) return;
    textData_.clear();
    std::vector<std::pair<GLint, GLsizei>>& ranges = textRanges_;
    ranges.clear();
    for (const auto& t : v.texts) {
        // Four floats make a vertex, so this is a vertex number: after a first text of 3 quads, 18
        // vertices, the second starts at 18.
        const auto first = static_cast<GLint>(textData_.size() / 4);
        for (const auto& q : t.text->quads()) {
            // Two triangles for each quad. The lower edge takes texMax.y because atlas rows run
            // downwards while the text's y runs up.
            const float vtx[6][4] = {
                {q.min.x, q.min.y, q.texMin.x, q.texMax.y}, {q.max.x, q.min.y, q.texMax.x, q.texMax.y},
                {q.max.x, q.max.y, q.texMax.x, q.texMin.y}, {q.min.x, q.min.y, q.texMin.x, q.texMax.y},
                {q.max.x, q.max.y, q.texMax.x, q.texMin.y}, {q.min.x, q.max.y, q.texMin.x, q.texMin.y}};
            for (const auto& p : vtx) textData_.insert(textData_.end(), p, p + 4);
        }
        ranges.emplace_back(first, static_cast<GLsizei>(textData_.size() / 4) - first);
    }
    glBindVertexArray(textVao_);
    glBindBuffer(GL_ARRAY_BUFFER, textVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(textData_.size() * sizeof(float)), textData_.data(),
                 GL_STREAM_DRAW);
    text_.Use();
    glUniformMatrix4fv(text_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(v.viewProj));
    glUniform2f(text_.Uniform("uBend"), l.bendPivot, l.bendSize);
    // The height is that of the texture in use, which can be less than the font atlas's own.
    glUniform2f(text_.Uniform("uAtlasSize"), static_cast<float>(FontAtlas::kWidth),
                static_cast<float>(atlasTexHeight_));
    glUniform3fv(text_.Uniform("uCamPos"), 1, glm::value_ptr(v.position));
    glUniform1i(text_.Uniform("uFogOn"), l.fog ? 1 : 0);
    glUniform3fv(text_.Uniform("uFogColor"), 1, glm::value_ptr(l.fogColor));
    glUniform2f(text_.Uniform("uFogRange"), l.fogStart, l.fogEnd);
    glUniform1i(text_.Uniform("uAtlas"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    // Texts are drawn from both sides.
    glDisable(GL_CULL_FACE);
    // Distance-field units per em: the field spans kPadding texels on each side of the edge.
    const float perEm = FontAtlas::kPixelHeight * 0.5f / static_cast<float>(FontAtlas::kPadding);
    for (std::size_t i = 0; i < v.texts.size(); ++i) {
        const TextMesh* t = v.texts[i].text;
        glUniformMatrix4fv(text_.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(v.texts[i].model));
        glUniform4fv(text_.Uniform("uColor"), 1, glm::value_ptr(t->color()));
        glUniform4fv(text_.Uniform("uOutlineColor"), 1, glm::value_ptr(t->outlineColor()));
        // Turns an outline width in ems into field units. If perEm were 4, a width of 0.05 would
        // give 0.2. The cap of 0.45 keeps the outline within the half of the field that lies
        // outside the edge.
        glUniform1f(text_.Uniform("uOutline"), std::clamp(t->outlineWidth() * perEm, 0.0f, 0.45f));
        glDrawArrays(GL_TRIANGLES, ranges[i].first, ranges[i].second);
        ++stats.drawCalls;
        stats.triangles += ranges[i].second / 3;
    }
    stats.texts += static_cast<int>(v.texts.size());
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}

// Tells whether a framebuffer has at least 16 bits of depth. It binds `fbo` to both targets, so
// the caller must bind what it needs afterwards.
bool GlRenderBackend::HasDepth(GLint fbo) {
    GLint type = GL_NONE, bits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fbo));
    // GL uses a different name for the depth buffer of the default framebuffer than for one
    // attached to a framebuffer object.
    const GLenum attachment = fbo == 0 ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &type);
    // Asking for the size when nothing is attached is a GL error, so the type is asked first and
    // the bits stay 0.
    if (type != GL_NONE)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                              GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
    while (glGetError() != GL_NO_ERROR) {
    }
    return bits >= 16;
}

bool GlRenderBackend::CoversFramebuffer(const RenderQueue& queue, int w, int h) {
    // The first camera clears everything when its viewport is the whole framebuffer.
    if (queue.views().empty()) return false;
    const CameraView& v = queue.views().front();
    // Other clear flags keep old colour, so the framebuffer must then be cleared before the first
    // camera.
    const bool clears =
        v.clearFlags == CameraClearFlags::Skybox || v.clearFlags == CameraClearFlags::SolidColor;
    return clears && v.viewport == glm::ivec4(0, 0, w, h);
}

// Adds the time since the last mark to `into`; with null it only starts the clock. glFinish makes
// the span include the GPU's work, at the price of a stall, which is why nothing happens unless
// timing is on. Adding instead of assigning sums a pass over several cameras.
void GlRenderBackend::Mark(double* into) {
    if (!timePasses_) return;
    glFinish();
    const double now =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    if (into) *into += now - markAt_;
    markAt_ = now;
}

void GlRenderBackend::Draw(const RenderQueue& queue, int w, int h, RenderStats& stats) {
    // 1 means no anisotropic filtering. The settings allow up to 4 or, when forced, up to 16, each
    // capped by what the driver reports.
    float aniso = 1;
    if (hasAniso_) {
        if (QualitySettings::anisotropicFiltering == AnisotropicFiltering::Enable)
            aniso = std::min(4.0f, maxAniso_);
        else if (QualitySettings::anisotropicFiltering == AnisotropicFiltering::ForceEnable)
            aniso = std::min(16.0f, maxAniso_);
    }
    DrawQueue(queue, w, h, stats, QualitySettings::antiAliasing, aniso, false);
}

// Draws a small scene that goes through the rigid and skinned mesh paths, the shadow map, the
// background and the overlay pass. Work that is put off until first use is then done here and not
// in the first real frame. The picture itself ends up in the bound framebuffer.
void GlRenderBackend::WarmUp(int w, int h) {
    if (w <= 0 || h <= 0) return;
    const std::shared_ptr<Mesh> box = MeshBuilder::Box({1, 1, 1});
    CameraView v;
    v.viewport = {0, 0, w, h};
    v.clearFlags = CameraClearFlags::Skybox;
    v.gradient = true;
    v.position = {0, 2, -4};
    v.view = glm::lookAt(v.position, glm::vec3(0, 0, 4), glm::vec3(0, 1, 0));
    v.proj =
        glm::perspective(glm::radians(60.0f), static_cast<float>(w) / static_cast<float>(h), 0.3f, 100.0f);
    v.viewProj = v.proj * v.view;
    auto item = [&](ShaderKind kind, glm::vec3 at, float alpha) {
        DrawItem it;
        it.mesh = box.get();
        it.shader = kind;
        it.model = glm::translate(glm::mat4(1), at);
        it.color = {0.5f, 0.6f, 0.7f, alpha};
        it.receiveShadows = kind == ShaderKind::Lit;
        return it;
    };
    // One item for each shader kind, and a half-transparent one below for the blended pass.
    v.opaque = {item(ShaderKind::Lit, {0, 0, 4}, 1), item(ShaderKind::Unlit, {1.5f, 0, 4}, 1),
                item(ShaderKind::Gradient, {-1.5f, 0, 4}, 1)};
    v.transparent = {item(ShaderKind::Lit, {0, 1.5f, 4}, 0.5f)};
    // A skinned mesh of one bone, for the skinned programs.
    Mesh skin = *box;
    skin.bones.assign(skin.vertices.size(), 0);
    skin.Changed();
    DrawItem skinned = item(ShaderKind::Lit, {0, -1.5f, 4}, 1);
    skinned.mesh = &skin;
    skinned.boneCount = 1;
    v.opaque.push_back(skinned);
    // A single matrix, found through the skinned item's boneCount of 1 and its first bone.
    std::vector<glm::mat4> palette = {skinned.model};
    FrameLighting l;
    l.hasLight = true;
    l.direction = glm::normalize(glm::vec3(0.3f, -1, 0.4f));
    l.color = glm::vec3(1);
    l.fog = true;
    l.fogStart = 20;
    l.fogEnd = 80;
    v.shadow.enabled = true;
    v.shadow.size = 1024;  // the default quality's map; another size only reallocates it
    v.shadow.distance = 30;
    v.shadow.texelWorld = 0.05f;
    v.shadow.lightViewProj =
        glm::ortho(-10.0f, 10.0f, -10.0f, 10.0f, 0.0f, 60.0f) *
        glm::lookAt(glm::vec3(0, 20, 4) - l.direction * 20.0f, glm::vec3(0, 0, 4), glm::vec3(0, 0, 1));
    // The casters are copied from the finished opaque list, so this has to come after the skinned
    // item is added and before `v` is moved away.
    v.shadow.casters = v.opaque;
    std::vector<CameraView> views;
    views.push_back(std::move(v));
    RenderQueue queue;
    queue.SetPlan(std::move(views), l, std::move(palette));
    RenderStats stats;
    // No multisampling, no anisotropy and warmUp set, so this run leaves the retired meshes and
    // the font atlas for the first real frame.
    DrawQueue(queue, w, h, stats, 0, 1, true);

    // The UI pass, with and without its depth test and scissor.
    const std::vector<OverlayVertex> vertices = {{{0, 0}, {0, 0}, 0xffffffffu, 0.5f, 0},
                                                 {{8, 0}, {2, 0}, 0xffffffffu, 0.5f, 0},
                                                 {{8, 8}, {2, 1}, 0xffffffffu, 0.5f, 0},
                                                 {{0, 8}, {0, 1}, 0xffffffffu, 0.5f, 0}};
    // Two triangles over the four corners of a square; each of the draws below uses these same 6
    // indices.
    const std::vector<std::uint32_t> indices = {0, 1, 2, 0, 2, 3};
    const std::uint8_t pixels[2] = {255, 255};
    OverlayBatch batch;
    batch.screen = {static_cast<float>(w), static_cast<float>(h)};
    batch.vertices = &vertices;
    batch.indices = &indices;
    batch.draws = {
        {0, 6, false, 0, false, {}}, {0, 6, true, 0.5f, false, {}}, {0, 6, false, 0, true, {0, 0, 4, 4}}};
    batch.atlas = {2, 1, pixels, 1, 0, 0};  // one row: the real atlas is taller and replaces it whole
    overlay_.Draw(batch, w, h);
    // Waits for the driver to finish, so that the cost is paid before this returns.
    glFinish();
}

void GlRenderBackend::DrawQueue(const RenderQueue& queue, int w, int h, RenderStats& stats,
                                int requestedSamples, float aniso, bool warmUp) {
    if (w <= 0 || h <= 0) return;
    Mark(nullptr);
    if (!warmUp) ReleaseRetired();
    // Points into the queue and is cleared at the end, so it is valid only during this call.
    // DrawItems reads it for skinned items.
    palette_ = &queue.bonePalette();
    // The caller's targets are read before EnsureSceneBuffer and HasDepth, which bind framebuffers
    // of their own. Draw and read are kept apart because they may differ.
    GLint outDraw = 0, outRead = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &outDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &outRead);

    const int samples = ValidSamples(requestedSamples, maxSamples_);
    // Without anti-aliasing, draw straight into the caller's framebuffer when it has a depth
    // buffer: no copy at the end, and its depth is there for the UI.
    const bool direct = samples == 0 && HasDepth(outDraw);
    // Needed with multisampling, or when the caller's target has too little depth to draw into
    // directly.
    if (!direct) EnsureSceneBuffer(w, h, samples);
    const GLuint drawFbo = direct ? static_cast<GLuint>(outDraw) : sceneFbo_;
    stats.msaaSamples = samples;
    if (!warmUp) UpdateAtlas(aniso);
    stats.anisotropy = aniso;
    const FrameLighting& l = queue.lighting();
    stats.fog = l.fog;

    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
    glViewport(0, 0, w, h);
    // Clears obey the scissor and the write masks, so these are opened up before the clear below.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // Pixels outside the first camera's viewport, or kept by its clear flags, would otherwise show
    // the previous contents.
    if (!CoversFramebuffer(queue, w, h)) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Less-or-equal lets the background, drawn at depth 1, pass where the cleared depth is still
    // 1.
    glDepthFunc(GL_LEQUAL);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // meshes are clockwise seen from the front (see Mesh); the view keeps screen winding
    if (samples > 0)
        glEnable(GL_MULTISAMPLE);
    else
        glDisable(GL_MULTISAMPLE);

    for (const CameraView& v : queue.views()) {
        ++stats.cameras;
        stats.visibleRenderers += static_cast<int>(v.opaque.size() + v.transparent.size());
        // Without casters the map would be empty, so the plain lit programs are used and the pass
        // is left out.
        const bool shadowOn = v.shadow.enabled && !v.shadow.casters.empty();
        if (shadowOn) {
            DrawShadowMap(v, l, stats);
            // Mesa's software rasteriser bins the camera pass on this thread while its worker
            // threads still fill the shadow map. Binding the map for sampling before they are
            // done costs the camera pass more on this thread than the wait itself (measured at
            // 540 x 960: 3.3 ms of binning, against 0.9 ms of wait and 2.0 ms of binning); as
            // far as we can tell the driver then flushes the pass's work in pieces, each a
            // scene that wakes every worker. A GPU orders the passes itself: no wait there.
            if (waitForShadowMap_) glFinish();
        }
        Mark(&stats.shadowMs);

        // DrawShadowMap has left its own framebuffer and viewport in place.
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
        glViewport(v.viewport.x, v.viewport.y, v.viewport.z, v.viewport.w);
        glScissor(v.viewport.x, v.viewport.y, v.viewport.z, v.viewport.w);
        // The viewport alone does not limit glClear. The scissor keeps this camera's clear out of
        // the other cameras' areas.
        glEnable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        if (v.clearFlags == CameraClearFlags::Skybox || v.clearFlags == CameraClearFlags::SolidColor) {
            glClearColor(v.clearColor.r, v.clearColor.g, v.clearColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (v.clearFlags == CameraClearFlags::Depth) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glActiveTexture(GL_TEXTURE1);
        // Unit 1 gets the shadow map or nothing, and unit 0 becomes active again for the text
        // atlas.
        glBindTexture(GL_TEXTURE_2D, shadowOn ? shadowTex_ : 0);
        glActiveTexture(GL_TEXTURE0);
        GlProgram& lit = !shadowOn ? lit_ : v.shadow.soft ? litSoft_ : litShadowed_;
        GlProgram& litSkinned = !shadowOn       ? litSkinned_
                                : v.shadow.soft ? litSoftSkinned_
                                                : litShadowedSkinned_;
        // Rigid and skinned variants are separate programs, so the frame's values go into both.
        // Unlit and gradient are compiled without shadows and get none of the shadow values.
        SetFrameUniforms(lit, v, l, shadowOn);
        SetFrameUniforms(litSkinned, v, l, shadowOn);
        SetFrameUniforms(unlit_, v, l, false);
        SetFrameUniforms(gradient_, v, l, false);
        DrawItems(v.opaque, &lit, &unlit_, &gradient_, &litSkinned, stats);
        Mark(&stats.opaqueMs);

        if (v.gradient) {
            // After the opaque pass, at the far plane: only the pixels nothing covered are filled.
            glEnable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            // The background only fills gaps and leaves the depth as the opaque pass made it.
            glDepthMask(GL_FALSE);
            glDisable(GL_BLEND);
            background_.Use();
            glUniform4fv(background_.Uniform("uTop"), 1, glm::value_ptr(v.gradientTop));
            glUniform4fv(background_.Uniform("uBottom"), 1, glm::value_ptr(v.gradientBottom));
            glBindVertexArray(emptyVao_);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++stats.drawCalls;
            glDepthMask(GL_TRUE);
        }
        Mark(&stats.backgroundMs);

        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are still hidden by nearer opaque ones but write no depth, so they do
        // not hide each other. What lies on top among them follows from the drawing order.
        glDepthMask(GL_FALSE);
        // Texts come before the transparent items, which therefore blend over them.
        DrawTexts(v, l, stats);
        if (!v.transparent.empty()) {
            DrawItems(v.transparent, &lit, &unlit_, &gradient_, &litSkinned, stats);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        Mark(&stats.blendedMs);
    }
    // The blit below is limited by the scissor too, and the last camera's box could cut off part
    // of the picture.
    glDisable(GL_SCISSOR_TEST);

    // Resolve into the caller's framebuffer.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(outDraw));
    if (!direct) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        // With a multisampled source this also averages the samples. Such a blit needs equal
        // source and target rectangles, which they are here.
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // Depth too, so that UI drawn through a camera can be covered by nearer 3D objects. A
        // target whose depth format differs refuses it; then it is not tried again.
        if (depthBlit_ && resolveDepth_) {
            // Old errors are drained first, so that the check after the blit speaks of that blit
            // alone.
            while (glGetError() != GL_NO_ERROR) {
            }
            glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
            if (glGetError() != GL_NO_ERROR) depthBlit_ = false;
        }
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(outRead));

    // Leave a plain state for whatever draws next (the UI).
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Counter-clockwise is GL's default, unlike the winding set for the meshes above.
    glFrontFace(GL_CCW);
    glUseProgram(0);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The palette belongs to the queue, which may not outlive this call.
    palette_ = nullptr;
}

// Reads from the bound read framebuffer and returns rows from the top down. It gives false for an
// empty size or a GL error, and `rgba` is then left as it was.
bool GlRenderBackend::ReadPixels(int x, int y, int width, int height, std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0) return false;
    // The width is widened first, so the product is computed in size_t and not in int.
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(width) * height * 4);
    // Rows are packed without padding, which the row size used below relies on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    rgba.resize(raw.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // GL delivers the bottom row first, so the rows are copied in reverse: with a height of 3,
    // output row 0 comes from raw row 2.
    for (int r = 0; r < height; ++r)
        std::memcpy(&rgba[static_cast<std::size_t>(r) * row],
                    &raw[static_cast<std::size_t>(height - 1 - r) * row], row);
    return true;
}

}  // namespace engine
