// The render backend of the headless runner and the tests: draws nothing, but counts what the GL
// backend would draw and keeps the texts of the last frame, so tests can read the HUD.
#pragma once

#include <string>
#include <vector>

#include "platform/render/RenderBackend.h"

namespace platform {

class NullRenderBackend final : public RenderBackend {
public:
    using RenderBackend::measureText;

    void draw(const RenderFrame& frame) override;
    // The draw calls the GL backend would make: one per distinct mesh (opaque and blended apart),
    // the sky, and one per texture change in the UI.
    int drawCallsLastFrame() const override { return drawCalls_; }
    // An estimate from DejaVu Sans' average advance, close enough for layout.
    float measureText(std::string_view text, float pixelSize, bool bold) const override;

    int framesDrawn() const { return frames_; }
    int meshDrawsLastFrame() const { return meshDraws_; }
    const std::vector<std::string>& textsLastFrame() const { return texts_; }

private:
    int frames_ = 0;
    int drawCalls_ = 0;
    int meshDraws_ = 0;
    std::vector<std::string> texts_;
};

}  // namespace platform
