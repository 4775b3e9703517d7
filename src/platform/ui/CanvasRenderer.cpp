#include "platform/ui/CanvasRenderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasBatch.h"
#include "platform/ui/CanvasTree.h"
#include "platform/ui/UiAtlas.h"

namespace engine {
namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aEdge;
uniform vec2 uScreen;
uniform vec2 uAtlasSize;
uniform float uDepth;
out vec2 vUv;
out vec4 vColor;
out vec2 vEdge;
void main() {
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, uDepth, 1.0);
    vUv = aUv / uAtlasSize;
    vColor = aColor;
    vEdge = aEdge;
}
)";

// The atlas holds distance fields: 0.5 is the edge. vEdge.x moves the cut (outlines), vEdge.y
// widens the ramp (soft shadows); otherwise the ramp is about one screen pixel wide.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vEdge;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    float d = texture(uAtlas, vUv).r;
    float w = max(fwidth(d) * 0.7, 1e-4);
    w = max(w, vEdge.y);
    float a = smoothstep(vEdge.x - w, vEdge.x + w, d);
    fragColor = vec4(vColor.rgb, vColor.a * a);
    if (fragColor.a <= 0.002) discard;
}
)";

struct GlState {
    bool ready = false;
    bool failed = false;
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0, texture = 0;
    GLint uScreen = -1, uAtlasSize = -1, uDepth = -1, uAtlas = -1;
    int texHeight = 0;
    std::uint64_t texVersion = 0;
    std::size_t vboBytes = 0, iboBytes = 0;
    CanvasTree tree;
    CanvasBatch batch;
    CanvasRenderer::Stats stats;
};

GlState& State() {
    static GlState s;
    return s;
}

GLuint Compile(GLenum type, const char* src) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("UI shader does not compile: ") + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool Init(GlState& st) {
    if (st.ready) return true;
    if (st.failed) return false;
    if (!glCreateShader) {
        glewExperimental = GL_TRUE;
        if (glewInit() != GLEW_OK || !glCreateShader) {
            Log::Error("UI renderer: no OpenGL 3.3 functions available");
            st.failed = true;
            return false;
        }
        glGetError();  // GLEW may leave an error behind on core profiles
    }
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
    if (!vs || !fs) {
        st.failed = true;
        return false;
    }
    st.program = glCreateProgram();
    glAttachShader(st.program, vs);
    glAttachShader(st.program, fs);
    glLinkProgram(st.program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(st.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::Error("UI shader does not link");
        st.failed = true;
        return false;
    }
    st.uScreen = glGetUniformLocation(st.program, "uScreen");
    st.uAtlasSize = glGetUniformLocation(st.program, "uAtlasSize");
    st.uDepth = glGetUniformLocation(st.program, "uDepth");
    st.uAtlas = glGetUniformLocation(st.program, "uAtlas");

    glGenVertexArrays(1, &st.vao);
    glGenBuffers(1, &st.vbo);
    glGenBuffers(1, &st.ibo);
    glBindVertexArray(st.vao);
    glBindBuffer(GL_ARRAY_BUFFER, st.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, st.ibo);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, edge)));
    glBindVertexArray(0);

    glGenTextures(1, &st.texture);
    glBindTexture(GL_TEXTURE_2D, st.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    st.texHeight = 0;
    st.texVersion = 0;
    st.ready = true;
    return true;
}

void UploadAtlas(GlState& st) {
    UiAtlas& atlas = UiAtlas::Instance();
    glBindTexture(GL_TEXTURE_2D, st.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (st.texHeight != atlas.height()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width(), atlas.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas.pixels());
        st.texHeight = atlas.height();
    } else if (st.texVersion != atlas.version() && atlas.dirtyMax() >= atlas.dirtyMin()) {
        const int y0 = atlas.dirtyMin(), rows = atlas.dirtyMax() - atlas.dirtyMin() + 1;
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, atlas.width(), rows, GL_RED, GL_UNSIGNED_BYTE,
                        atlas.pixels() + static_cast<std::size_t>(y0) * atlas.width());
    }
    st.texVersion = atlas.version();
    atlas.ClearDirty();
}

}  // namespace

CanvasRenderer::Stats CanvasRenderer::lastStats() {
    return State().stats;
}

void CanvasRenderer::ReleaseGL() {
    GlState& st = State();
    if (st.ready) {
        glDeleteProgram(st.program);
        glDeleteVertexArrays(1, &st.vao);
        glDeleteBuffers(1, &st.vbo);
        glDeleteBuffers(1, &st.ibo);
        glDeleteTextures(1, &st.texture);
    }
    st.ready = false;
    st.failed = false;
    st.program = st.vao = st.vbo = st.ibo = st.texture = 0;
    st.vboBytes = st.iboBytes = 0;
    st.texHeight = 0;
    st.texVersion = 0;
}

void CanvasRenderer::RenderAll(Scene& scene, int fbWidth, int fbHeight) {
    GlState& st = State();
    st.stats = {};
    if (fbWidth <= 0 || fbHeight <= 0) return;
    const glm::vec2 screen = Canvas::ScreenSize();
    st.tree.Build(screen, &scene);
    st.batch.Build(st.tree);
    const auto& draws = st.batch.draws();
    if (draws.empty()) return;
    if (!Init(st)) return;

    // Keep the caller's state.
    GLint prevProgram = 0, prevVao = 0, prevTex = 0, prevActive = 0, prevArray = 0;
    GLint prevViewport[4], prevScissor[4];
    GLint prevSrcRgb = 0, prevDstRgb = 0, prevSrcA = 0, prevDstA = 0, prevDepthFunc = 0;
    GLboolean prevDepthMask = GL_TRUE;
    glGetIntegerv(GL_CURRENT_PROGRAM, &prevProgram);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &prevVao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &prevArray);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &prevActive);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &prevTex);
    glGetIntegerv(GL_VIEWPORT, prevViewport);
    glGetIntegerv(GL_SCISSOR_BOX, prevScissor);
    glGetIntegerv(GL_BLEND_SRC_RGB, &prevSrcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &prevDstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &prevSrcA);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &prevDstA);
    glGetIntegerv(GL_DEPTH_FUNC, &prevDepthFunc);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &prevDepthMask);
    const GLboolean prevBlend = glIsEnabled(GL_BLEND), prevDepth = glIsEnabled(GL_DEPTH_TEST),
                    prevCull = glIsEnabled(GL_CULL_FACE), prevScissorOn = glIsEnabled(GL_SCISSOR_TEST);

    UploadAtlas(st);
    glBindVertexArray(st.vao);
    glBindBuffer(GL_ARRAY_BUFFER, st.vbo);
    const std::size_t vBytes = st.batch.vertices().size() * sizeof(UiVertex);
    const std::size_t iBytes = st.batch.indices().size() * sizeof(std::uint32_t);
    if (vBytes > st.vboBytes) {
        st.vboBytes = std::max(vBytes, st.vboBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(st.vboBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vBytes), st.batch.vertices().data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, st.ibo);
    if (iBytes > st.iboBytes) {
        st.iboBytes = std::max(iBytes, st.iboBytes * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(st.iboBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(iBytes), st.batch.indices().data());

    glUseProgram(st.program);
    glUniform2f(st.uScreen, screen.x, screen.y);
    glUniform2f(st.uAtlasSize, static_cast<float>(UiAtlas::Instance().width()),
                static_cast<float>(st.texHeight));
    glUniform1i(st.uAtlas, 0);
    glViewport(0, 0, fbWidth, fbHeight);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);

    const glm::vec2 px(static_cast<float>(fbWidth) / screen.x, static_cast<float>(fbHeight) / screen.y);
    int lastBatch = -1;
    for (const CanvasBatch::Draw& d : draws) {
        if (d.batch != lastBatch) {
            lastBatch = d.batch;
            const CanvasTree::Batch& b = st.tree.batches()[static_cast<std::size_t>(d.batch)];
            float depth = 0;
            const bool useDepth = b.mode == RenderMode::ScreenSpaceCamera && b.canvas &&
                                  (planeDepth ? planeDepth(*b.canvas, depth) : b.canvas->PlaneDepth(depth));
            if (useDepth) {
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(GL_LEQUAL);
                glUniform1f(st.uDepth, std::clamp(depth, 0.0f, 1.0f) * 2.0f - 1.0f);
            } else {
                glDisable(GL_DEPTH_TEST);
                glUniform1f(st.uDepth, 0.0f);
            }
        }
        if (d.clipped) {
            glEnable(GL_SCISSOR_TEST);
            const int x0 = static_cast<int>(std::floor(d.clip.xMin() * px.x));
            const int y0 = static_cast<int>(std::floor(d.clip.yMin() * px.y));
            const int x1 = static_cast<int>(std::ceil(d.clip.xMax() * px.x));
            const int y1 = static_cast<int>(std::ceil(d.clip.yMax() * px.y));
            glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(d.firstIndex) * sizeof(std::uint32_t)));
        ++st.stats.drawCalls;
    }
    st.stats.vertices = static_cast<int>(st.batch.vertices().size());
    st.stats.triangles = static_cast<int>(st.batch.indices().size() / 3);

    // Restore.
    glUseProgram(static_cast<GLuint>(prevProgram));
    glBindVertexArray(static_cast<GLuint>(prevVao));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(prevArray));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(prevTex));
    glActiveTexture(static_cast<GLenum>(prevActive));
    glViewport(prevViewport[0], prevViewport[1], prevViewport[2], prevViewport[3]);
    glScissor(prevScissor[0], prevScissor[1], prevScissor[2], prevScissor[3]);
    glBlendFuncSeparate(static_cast<GLenum>(prevSrcRgb), static_cast<GLenum>(prevDstRgb),
                        static_cast<GLenum>(prevSrcA), static_cast<GLenum>(prevDstA));
    glDepthFunc(static_cast<GLenum>(prevDepthFunc));
    glDepthMask(prevDepthMask);
    auto setCap = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
    setCap(GL_BLEND, prevBlend);
    setCap(GL_DEPTH_TEST, prevDepth);
    setCap(GL_CULL_FACE, prevCull);
    setCap(GL_SCISSOR_TEST, prevScissorOn);
}

}  // namespace engine
