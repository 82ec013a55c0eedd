// The colour and depth buffers the 3D scene is drawn into (multisampled where the context offers
// it, single-sampled where not), resolved into the window's own framebuffer before the UI goes on
// top. The window has no depth buffer of its own: only the scene needs one. Made when the first 3D
// frame binds them, so a frame without 3D (the first menu frame) never pays for the buffers. Where
// they cannot be made the scene is drawn straight into the window, without depth.
#pragma once

#include "platform/gl/GlObject.h"

namespace platform::gl {

class MultisampleTarget {
public:
    explicit MultisampleTarget(int samples) : wanted_(samples) {}

    // Binds the buffers for a frame of this size, made or remade as needed; false (with the
    // window's framebuffer bound) when there are none.
    bool bind(int width, int height);
    // Copies the samples, averaged, into the window's framebuffer and binds that.
    void resolve();
    int samples() const { return samples_; }  // 0 when single-sampled or none

private:
    bool make(int width, int height);
    void release();

    int wanted_;
    int samples_ = 0;  // of the buffers made; 0 before
    int width_ = 0;
    int height_ = 0;
    bool unavailable_ = false;
    GlFramebuffer framebuffer_;
    GlRenderbuffer colour_;
    GlRenderbuffer depth_;
};

}  // namespace platform::gl
