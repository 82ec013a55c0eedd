// The multisampled colour and depth buffers the 3D scene is drawn into, resolved into the
// window's own single-sampled framebuffer before the UI goes on top. Made when the first 3D frame
// binds it, so a frame without 3D (the first menu frame) never pays for the buffers, and a
// window is opened without any. Quietly none where the context offers no samples or the buffers
// cannot be made: the scene is then drawn straight into the window.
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
    int samples() const { return samples_; }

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
