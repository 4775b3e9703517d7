/*
 * Builds an offscreen framebuffer from two renderbuffers, colour and combined depth-stencil, and
 * hands it out once GL reports it complete. Every call that reaches GL, the destructor's included,
 * needs the context that made the names to be current. Bind sets the viewport along with the
 * target, while BindDefault leaves the viewport as it was.
 */
#include "platform/render/RenderTarget.h"

#include <GL/glew.h>

namespace engine {

std::unique_ptr<RenderTarget> RenderTarget::Create(int w, int h, std::string& error) {
    if (w <= 0 || h <= 0) {
        error = "bad render target size";
        return nullptr;
    }
    // Owned from here on, so the incomplete case below frees the GL names through the destructor.
    std::unique_ptr<RenderTarget> t(new RenderTarget());
    t->w_ = w;
    t->h_ = h;
    glGenFramebuffers(1, &t->fbo_);
    glGenRenderbuffers(1, &t->color_);
    glGenRenderbuffers(1, &t->depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, t->color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, t->depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t->depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Framebuffer 0 is bound on return, whatever was bound before the call.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "offscreen framebuffer incomplete";
        return nullptr;
    }
    return t;
}

RenderTarget::~RenderTarget() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, w_, h_);
}

void RenderTarget::BindDefault() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
