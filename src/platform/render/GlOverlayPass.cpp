/*
 * Draws 2D content over whatever framebuffer is bound: batches of indexed triangles textured from
 * a one-channel atlas, and flat blended rectangles. Both public passes turn away empty input
 * first, build their program on first use, and then hold a SavedState on the stack whose
 * destructor puts the state it read back on return. Draw uploads the atlas, streams vertices and
 * indices, sets the shared uniforms and loops over the draws; FillRects has no vertex data and
 * lets the scissor shape each rectangle. Buffer capacities and the atlas height and version live
 * on between calls, so storage is remade or texels are sent again only on growth or change.
 */
#include "platform/render/GlOverlayPass.h"

#include <algorithm>
#include <cstddef>

#include "platform/core/Log.h"
#include "platform/render/Shaders.h"

namespace engine {
namespace {
// The pieces of GL state an overlay pass changes, read before it and put back after it.
class SavedState {
public:
    SavedState() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao_);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array_);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active_);
        // GL_TEXTURE_BINDING_2D answers for the active unit, so the caller's unit is read before
        // this switch and the binding after it. Unit 0 then stays active for the pass, which binds
        // its atlas there.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
        glGetIntegerv(GL_SCISSOR_BOX, scissor_);
        glGetIntegerv(GL_BLEND_SRC_RGB, &srcRgb_);
        glGetIntegerv(GL_BLEND_DST_RGB, &dstRgb_);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcA_);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &dstA_);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &eqRgb_);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &eqA_);
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc_);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask_);
        blend_ = glIsEnabled(GL_BLEND);
        depth_ = glIsEnabled(GL_DEPTH_TEST);
        cull_ = glIsEnabled(GL_CULL_FACE);
        scissorOn_ = glIsEnabled(GL_SCISSOR_TEST);
    }
    ~SavedState() {
        glUseProgram(static_cast<GLuint>(program_));
        // The element array binding is part of the vertex array, so this brings it back too and it
        // needs no field of its own.
        glBindVertexArray(static_cast<GLuint>(vao_));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(array_));
        // This must come before the unit is switched back: unit 0 is still active here, and it is
        // the one the saved binding was read from.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
        glActiveTexture(static_cast<GLenum>(active_));
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        glScissor(scissor_[0], scissor_[1], scissor_[2], scissor_[3]);
        glBlendEquationSeparate(static_cast<GLenum>(eqRgb_), static_cast<GLenum>(eqA_));
        glBlendFuncSeparate(static_cast<GLenum>(srcRgb_), static_cast<GLenum>(dstRgb_),
                            static_cast<GLenum>(srcA_), static_cast<GLenum>(dstA_));
        glDepthFunc(static_cast<GLenum>(depthFunc_));
        glDepthMask(depthMask_);
        auto setCap = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
        setCap(GL_BLEND, blend_);
        setCap(GL_DEPTH_TEST, depth_);
        setCap(GL_CULL_FACE, cull_);
        setCap(GL_SCISSOR_TEST, scissorOn_);
    }
    // A copy would put the state back a second time at a later moment, so there is exactly one
    // restore for each snapshot.
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    GLint program_ = 0, vao_ = 0, array_ = 0, texture_ = 0, active_ = 0;
    GLint viewport_[4] = {}, scissor_[4] = {};
    GLint srcRgb_ = 0, dstRgb_ = 0, srcA_ = 0, dstA_ = 0, eqRgb_ = 0, eqA_ = 0, depthFunc_ = 0;
    GLboolean depthMask_ = GL_TRUE, blend_ = GL_FALSE, depth_ = GL_FALSE, cull_ = GL_FALSE,
              scissorOn_ = GL_FALSE;
};
}  // namespace

// Names stay 0 until the matching Init method makes them, so a pass that was never drawn deletes
// nothing here. The two programs delete themselves as members. The GL context must still be
// current.
GlOverlayPass::~GlOverlayPass() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (texture_) glDeleteTextures(1, &texture_);
    if (fillVao_) glDeleteVertexArrays(1, &fillVao_);
}

// A nonzero program id marks the setup as done, since Build leaves one only on success. A failure
// is remembered, so later frames return at once without compiling and logging again.
bool GlOverlayPass::InitOverlay() {
    if (overlay_.id()) return true;
    if (overlayFailed_) return false;
    std::string error;
    if (!overlay_.Build("", Shaders::kOverlayVertex, Shaders::kOverlayFragment, error)) {
        Log::Error("UI shader: " + error);
        overlayFailed_ = true;
        return false;
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Bound while vao_ is bound, so the vertex array records the index buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = static_cast<GLsizei>(sizeof(OverlayVertex));
    // With a buffer bound, GL reads the pointer argument as a byte offset into it.
    auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(OverlayVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(OverlayVertex, uv)));
    glEnableVertexAttribArray(2);
    // Four bytes, normalised: a byte of 255 reaches the shader as 1.0 and 128 as about 0.502.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(OverlayVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(OverlayVertex, edge)));
    glBindVertexArray(0);

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The texture has one level, and the default minifying filter would want a mip chain and leave
    // it incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // No real atlas has height 0, so the first UploadAtlas sees a new height and allocates the
    // whole texture.
    texHeight_ = 0;
    texVersion_ = 0;
    return true;
}

bool GlOverlayPass::InitFill() {
    if (fill_.id()) return true;
    if (fillFailed_) return false;
    std::string error;
    if (!fill_.Build("", Shaders::kFillVertex, Shaders::kFillFragment, error)) {
        Log::Warning("fill shader: " + error);
        fillFailed_ = true;
        return false;
    }
    // It has no attributes, but a core profile context draws nothing unless some vertex array is
    // bound.
    glGenVertexArrays(1, &fillVao_);
    return true;
}

// A changed height reallocates and sends the whole atlas; a changed version alone sends just the
// dirty rows. The width is not compared, so it must stay the same as long as the height does. With
// width 512 and dirty rows 10 to 12, 3 rows go up starting at byte 5120.
void GlOverlayPass::UploadAtlas(const OverlayAtlas& atlas) {
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Texels are one byte with no row padding. The default alignment of 4 would misread rows whose
    // width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (texHeight_ != atlas.height) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas.pixels);
        texHeight_ = atlas.height;
    } else if (texVersion_ != atlas.version && atlas.dirtyMax >= atlas.dirtyMin) {
        const int y0 = atlas.dirtyMin, rows = atlas.dirtyMax - atlas.dirtyMin + 1;
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, atlas.width, rows, GL_RED, GL_UNSIGNED_BYTE,
                        atlas.pixels + static_cast<std::size_t>(y0) * static_cast<std::size_t>(atlas.width));
    }
    texVersion_ = atlas.version;
}

// Input is checked before any GL call, so an empty batch or a minimised window returns 0 and
// builds nothing.
int GlOverlayPass::Draw(const OverlayBatch& batch, int fbWidth, int fbHeight) {
    if (fbWidth <= 0 || fbHeight <= 0 || batch.draws.empty() || !batch.vertices || !batch.indices) return 0;
    if (!InitOverlay()) return -1;
    SavedState saved;

    UploadAtlas(batch.atlas);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const std::size_t vBytes = batch.vertices->size() * sizeof(OverlayVertex);
    const std::size_t iBytes = batch.indices->size() * sizeof(std::uint32_t);
    // Capacity at least doubles, so steady growth reallocates rarely: from 1000 bytes, a need of
    // 1100 gives 2000 and a need of 5000 gives 5000. The old contents are lost, which is fine
    // because the whole batch is written next.
    if (vBytes > vboBytes_) {
        vboBytes_ = std::max(vBytes, vboBytes_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vBytes), batch.vertices->data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    if (iBytes > iboBytes_) {
        iboBytes_ = std::max(iBytes, iboBytes_ * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iboBytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(iBytes), batch.indices->data());

    overlay_.Use();
    glUniform2f(overlay_.Uniform("uScreen"), batch.screen.x, batch.screen.y);
    glUniform2f(overlay_.Uniform("uAtlasSize"), static_cast<float>(batch.atlas.width),
                static_cast<float>(texHeight_));
    glUniform1i(overlay_.Uniform("uAtlas"), 0);
    glViewport(0, 0, fbWidth, fbHeight);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Colour is weighted by the source alpha, while alpha accumulates as coverage: 0.5 drawn over
    // 0.5 gives 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    // Overlay triangles may be hidden by the scene's depth but never write their own.
    glDepthMask(GL_FALSE);

    const GLint uDepth = overlay_.Uniform("uDepth");
    int draws = 0;
    for (const OverlayDraw& d : batch.draws) {
        if (d.depthTest) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            // Maps a window depth of 0 to 1 onto clip space's -1 to 1, so 0.25 becomes -0.5 and
            // can be compared with the scene's depth.
            glUniform1f(uDepth, std::clamp(d.depth, 0.0f, 1.0f) * 2.0f - 1.0f);
        } else {
            glDisable(GL_DEPTH_TEST);
            glUniform1f(uDepth, 0.0f);
        }
        if (d.clipped) {
            // Both branches set the scissor switch, because the previous draw's setting would
            // otherwise carry over.
            glEnable(GL_SCISSOR_TEST);
            // A negative size is a GL error that would leave the previous box in force. Clamped to
            // 0, the draw shows nothing.
            glScissor(d.clip.x, d.clip.y, std::max(0, d.clip.z), std::max(0, d.clip.w));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // The first index becomes a byte offset into the index buffer: index 6 starts at byte 24.
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<std::uintptr_t>(d.firstIndex) * sizeof(std::uint32_t)));
        ++draws;
    }
    return draws;
}

// InitFill is tested last, so the program is built only once there is something visible to fill.
// Each rectangle blends separately: where two overlap at alpha 0.5, a quarter of the frame's
// colour is left.
void GlOverlayPass::FillRects(const std::vector<glm::ivec4>& rects, glm::vec4 color, int w, int h) {
    if (rects.empty() || w <= 0 || h <= 0 || color.a <= 0 || !InitFill()) return;
    SavedState saved;
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // The frame's alpha stays as it was (screenshots keep an opaque picture).
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glEnable(GL_SCISSOR_TEST);
    fill_.Use();
    glBindVertexArray(fillVao_);
    glUniform4f(fill_.Uniform("uColor"), color.r, color.g, color.b, std::min(1.0f, color.a));
    // One full-screen triangle per rectangle, cut to it by the scissor.
    for (const glm::ivec4& r : rects) {
        // A negative size would be refused by glScissor, and the triangle would then fill the
        // previous rectangle again.
        if (r.z <= 0 || r.w <= 0) continue;
        glScissor(r.x, r.y, r.z, r.w);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
}

}  // namespace engine
