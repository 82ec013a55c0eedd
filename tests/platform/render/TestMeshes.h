// Small meshes and pixel helpers for the render tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/RenderFrame.h"

namespace pearlsea_test {

// A unit square in the xy plane centred on the origin, facing -z (towards a camera behind it).
inline platform::MeshHandle square(const std::string& name, platform::Vector3 color = {1, 1, 1}) {
    auto mesh = std::make_shared<platform::MeshData>();
    mesh->name = name;
    mesh->positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    mesh->normals.assign(4, {0, 0, -1});
    mesh->colors.assign(4, color);
    // Both triangles wind so that the right-hand rule gives -z, the side the normals face: for 0,
    // 2, 1 the cross product of (1, 1, 0) and (1, 0, 0) is (0, 0, -1).
    mesh->indices = {0, 2, 1, 0, 3, 2};
    return mesh;
}

inline platform::Matrix4 placed(platform::Vector3 position, float size = 1.0f) {
    // The scale applies before the translation, so size never stretches position: with size 2 at
    // (3, 0, 0) the corner (0.5, 0.5, 0) lands on (4, 1, 0).
    return glm::scale(glm::translate(platform::Matrix4(1.0f), position), platform::Vector3(size));
}

struct Rgb {
    int r, g, b;
};

inline Rgb pixel(const platform::ImageData& image, int x, int y) {
    // Four bytes per pixel and no row padding: x 2, y 1 in an image 10 wide starts at byte 48. The
    // caller keeps x and y inside the image.
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + x) * 4;
    return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]};
}

inline Rgb expected(platform::Vector3 color) {
    // Halves round away from zero, so 0.5 becomes 127.5 and then 128.
    return {static_cast<int>(std::lround(color.r * 255)), static_cast<int>(std::lround(color.g * 255)),
            static_cast<int>(std::lround(color.b * 255))};
}

inline bool near(Rgb a, Rgb b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::string describe(Rgb c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

}  // namespace pearlsea_test
