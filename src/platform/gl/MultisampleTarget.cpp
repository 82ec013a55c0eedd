/*
 * Keeps an offscreen framebuffer with colour and depth renderbuffers that match the frame's size.
 * Each 3D frame calls bind() first and, only if that returned true, resolve() after drawing. A
 * size change rebuilds everything through make(); one failure there sets unavailable_, and from
 * then on bind() hands out the window's framebuffer without trying again.
 */
#include "platform/gl/MultisampleTarget.h"

#include <algorithm>

namespace platform::gl {
namespace {

// The window framebuffer's colour format: a resolve wants the same one on GL ES.
GLenum windowColourFormat() {
    GLint alpha = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The window's back buffer goes by a different attachment name on desktop GL than on GL ES.
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, epoxy_is_desktop_gl() ? GL_BACK_LEFT : GL_BACK,
                                          GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
    return alpha > 0 ? GL_RGBA8 : GL_RGB8;
}

}  // namespace

bool MultisampleTarget::bind(int width, int height) {
    if (unavailable_ || width <= 0 || height <= 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    // The stored size is 0 by 0 until make() succeeds, so the first valid frame always gets here
    // with a mismatch.
    if ((width != width_ || height != height_) && !make(width, height)) {
        release();
        unavailable_ = true;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
    return true;
}

void MultisampleTarget::resolve() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Both rectangles are the same size because a multisampled source cannot be scaled in a blit.
    // Depth is not copied.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool MultisampleTarget::make(int width, int height) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // One sample where the context offers no more (softpipe): the window has no depth buffer.
    const int samples = std::max(1, std::min(wanted_, static_cast<int>(most)));
    const GLenum colourFormat = windowColourFormat();
    release();
    // 16-bit depth: the scene's near and far planes leave it ample, at half the memory of 24.
    colour_ = GlRenderbuffer::create();
    glBindRenderbuffer(GL_RENDERBUFFER, colour_.id());
    // A count of 1 is passed as 0, which asks for plain single-sampled storage; colour and depth
    // must agree on it or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, colourFormat, width, height);
    depth_ = GlRenderbuffer::create();
    glBindRenderbuffer(GL_RENDERBUFFER, depth_.id());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_DEPTH_COMPONENT16, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    framebuffer_ = GlFramebuffer::create();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_.id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_.id());
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    samples_ = samples > 1 ? samples : 0;
    width_ = width;
    height_ = height;
    return true;
}

void MultisampleTarget::release() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    framebuffer_.reset();
    colour_.reset();
    depth_.reset();
    samples_ = 0;
    width_ = height_ = 0;
}

}  // namespace platform::gl
