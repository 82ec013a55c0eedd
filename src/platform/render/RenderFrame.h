// One frame as a render backend draws it: plain data, filled by whoever walks the scene and the UI
// canvas. The 3D part (camera, fog, sky, light, mesh draws) is drawn first, then the UI layer in
// pixel coordinates on top of it. World space is left-handed: +x right, +y up, +z forward.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Color4.h"
#include "platform/core/Vector3.h"
#include "platform/render/MeshData.h"
#include "platform/render/Skybox.h"

namespace platform {

// An RGBA image, 8 bits a channel, rows from the top. UI images use it as their texture; the GL
// backend hands screenshots back in it.
struct ImageData {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

using ImageHandle = std::shared_ptr<const ImageData>;

struct CameraView {
    Vector3 eye{0, 0, 0};
    Vector3 target{0, 0, 1};
    Vector3 up{0, 1, 0};
    std::optional<Matrix4> view;  // when set, used instead of eye/target/up (+z forward in view space)
    float fieldOfView = 60.0f;    // vertical, degrees
    float nearPlane = 0.3f;
    float farPlane = 400.0f;

    Matrix4 viewMatrix() const { return view ? *view : glm::lookAtLH(eye, target, up); }
    Matrix4 projectionMatrix(float aspect) const {
        return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearPlane, farPlane);
    }
    Vector3 position() const { return view ? Vector3(glm::inverse(*view)[3]) : eye; }
};

// Linear fog by distance from the eye: none before start, all fog colour from end on.
struct Fog {
    bool enabled = true;
    Vector3 color{0.2f, 0.45f, 0.6f};
    float start = 20.0f;
    float end = 140.0f;
};

struct Lighting {
    Vector3 direction{0.3f, -1.0f, 0.4f};  // the way the light travels
    Vector3 color{1, 1, 1};
    Vector3 ambient{0.35f, 0.4f, 0.45f};
};

// What the mesh shader does with a draw besides lighting it; the collector picks it from the material.
enum class DrawEffect {
    None = 0,
    Swim = 1,  // motion: phase (turns), sweep
    Sway = 2,  // motion: phase (turns), bend
    Floor = 3,
    Snow = 4,     // particles kept in a box around the eye; motion.x: box side
    Bubbles = 5,  // particles rising in a column: motion.x height, motion.y rise a second
    Halo = 6,     // one soft disc facing the eye; motion.x: radius
    Shadow = 7,   // a soft dark disc on the floor
    Shaft = 8,    // motion: phase (turns), sway
};

struct MeshDraw {
    MeshHandle mesh;
    Matrix4 model{1.0f};
    Color4 tint{1, 1, 1, 1};  // multiplies the vertex colours; alpha below 1 blends
    float emission = 0.0f;    // 0 lit normally, 1 glows at full colour
    bool additive = false;    // adds its colour (times alpha), in any order, after everything else
    DrawEffect effect = DrawEffect::None;
    glm::vec2 motion{0.0f};  // as the effect reads it
};

enum class UiItemKind { Rect, Image, Text };
enum class UiTextAlign { Left, Center, Right };

// One thing on the UI layer, in pixels from the top left of the frame. Each kind reads its own
// fields; uiRect(), uiImage() and uiText() make them. (One plain struct rather than a variant:
// GCC 12 gives false warnings on vectors of variants holding strings.)
struct UiItem {
    UiItemKind kind = UiItemKind::Rect;
    float x = 0, y = 0;           // rect, image: the top left corner. Text: see align
    float width = 0, height = 0;  // rect, image
    Color4 color{1, 1, 1, 1};     // rect: fill; image: tint; text: colour
    float cornerRadius = 0;       // rect, image
    ImageHandle image;            // image: stretched over the rectangle; none draws a tinted rect
    // Text: UTF-8; '\n' starts a new line. y is the top of the first line, and a line is
    // pixelSize tall (ascender to descender). x is the left edge, the centre or the right edge.
    std::string text;
    float pixelSize = 24;
    UiTextAlign align = UiTextAlign::Left;
    bool bold = false;
    // Text: the rounded display face (titles, buttons, banners) instead of the plain one, and a
    // rim of outline pixels round every glyph in outlineColor (its alpha follows color's).
    bool display = false;
    float outline = 0;
    Color4 outlineColor{0, 0, 0, 1};
};

inline UiItem uiRect(float x, float y, float width, float height, Color4 color, float cornerRadius = 0) {
    UiItem item;
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    item.color = color;
    item.cornerRadius = cornerRadius;
    return item;
}

inline UiItem uiImage(float x, float y, float width, float height, ImageHandle image, Color4 tint = {1, 1, 1, 1},
                      float cornerRadius = 0) {
    UiItem item = uiRect(x, y, width, height, tint, cornerRadius);
    item.kind = UiItemKind::Image;
    item.image = std::move(image);
    return item;
}

inline UiItem uiText(std::string text, float x, float y, float pixelSize, Color4 color = {1, 1, 1, 1},
                     UiTextAlign align = UiTextAlign::Left, bool bold = false) {
    UiItem item;
    item.kind = UiItemKind::Text;
    item.text = std::move(text);
    item.x = x;
    item.y = y;
    item.pixelSize = pixelSize;
    item.color = color;
    item.align = align;
    item.bold = bold;
    return item;
}

struct RenderFrame {
    int width = 1280;  // target size in pixels
    int height = 720;
    CameraView camera;
    Fog fog;
    SkyboxHandle skybox;  // none: cleared to the fog colour (or clearColor without fog)
    Vector3 clearColor{0, 0, 0};
    Lighting light;
    float time = 0.0f;     // seconds, for the water's own motion (caustics, particles)
    Vector3 anchor{0.0f};  // where the water's patterns are fixed: they move with the floor
    std::vector<MeshDraw> meshes;
    std::vector<UiItem> ui;  // in draw order

    // Empties the lists but keeps their memory, for a frame built anew every tick.
    void clearDraws() {
        meshes.clear();
        ui.clear();
    }
};

}  // namespace platform
