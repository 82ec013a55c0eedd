/*
 * Computes a small RGBA picture from a formula instead of loading one: whitePicture samples an
 * alpha function per pixel, and edgeGlow supplies the function and keeps the result for later
 * calls.
 */
#include "content/ui/UiTextures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace content::ui {
namespace {

constexpr int kSide = 64;

// A white square picture whose alpha at (u, v) in 0..1 the shape gives.
platform::ImageHandle whitePicture(const std::string& name, const std::function<float(float, float)>& alpha) {
    auto image = std::make_shared<platform::ImageData>();
    image->name = name;
    image->width = kSide;
    image->height = kSide;
    image->rgba.resize(static_cast<std::size_t>(kSide * kSide * 4));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Sampling at pixel centres keeps the picture symmetrical: u runs from 0.5/64 to
            // 63.5/64.
            const float u = (static_cast<float>(x) + 0.5f) / kSide, v = (static_cast<float>(y) + 0.5f) / kSide;
            std::uint8_t* p = &image->rgba[static_cast<std::size_t>((y * kSide + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            // Clamped before scaling, so the value always fits a byte.
            p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(alpha(u, v), 0.0f, 1.0f) * 255.0f));
        }
    return image;
}

// Eases from 0 to 1 with flat ends; the edges must differ, or it divides by zero.
float smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

const platform::ImageHandle& UiTextures::edgeGlow() {
    // Built on the first call; the returned reference stays valid afterwards.
    static const platform::ImageHandle image = whitePicture("edge glow", [](float u, float v) {
        // Distance to the nearest edge, rounded off in the corners.
        const float dx = std::max(0.0f, std::abs(u - 0.5f) * 2 - 0.5f) / 0.5f;
        // Zero across the middle half, 1 at the edge: v = 0.875 gives 0.5. Corners exceed 1, which
        // smooth clamps.
        const float dy = std::max(0.0f, std::abs(v - 0.5f) * 2 - 0.5f) / 0.5f;
        return smooth(0.0f, 1.0f, std::sqrt(dx * dx + dy * dy));
    });
    return image;
}

}  // namespace content::ui
