// Where a frame is drawn: the GL backend of the desktop (and the phone), or the null backend of
// the headless runner and the tests. UI layout asks the backend how wide a text is.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/render/RenderFrame.h"

namespace platform {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual void draw(const RenderFrame& frame) = 0;
    virtual int drawCallsLastFrame() const = 0;
    // Triangles the 3D part of the last frame drew (0 where a backend does not count them).
    virtual std::size_t trianglesLastFrame() const { return 0; }
    // Width in pixels of the widest line of text at a pixel size.
    virtual float measureText(std::string_view text, float pixelSize, bool bold) const = 0;
    float measureText(std::string_view text, float pixelSize) const { return measureText(text, pixelSize, false); }
};

}  // namespace platform
