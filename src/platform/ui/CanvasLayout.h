// Lays a canvas out for a screen size: every active object below the canvas gets a rectangle in
// screen pixels (from the top left), from its RectTransform relative to its parent's rectangle,
// or from its parent's GridLayout. The canvas itself covers the screen. Reference pixels (of a
// 1280 x 720 screen) are scaled so that the whole reference rectangle fits: a wider screen follows
// the height and shows more room at the sides, a narrower one follows the width and shows more
// room above and below; nothing laid out for the reference is ever cut off. On very wide phones
// what is pinned to a side edge keeps a safe margin.
#pragma once

#include <vector>

#include "platform/scene/GameObject.h"

namespace platform::ui {

// Pixels, x from the left and y from the top of the screen.
struct PixelRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    bool contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    float centerX() const { return x + width * 0.5f; }
    float centerY() const { return y + height * 0.5f; }
};

struct LaidOutObject {
    const GameObject* object = nullptr;
    PixelRect rect;
};

class CanvasLayout {
public:
    // The canvas object and every active object below it, parents before children and siblings in
    // child order: the draw order, later entries in front. Empty when the canvas is inactive.
    static std::vector<LaidOutObject> layout(const GameObject& canvas, int screenWidth, int screenHeight);
    // The same into a list that keeps its memory from frame to frame.
    static void layout(const GameObject& canvas, int screenWidth, int screenHeight, std::vector<LaidOutObject>& into);
    // Screen pixels per reference pixel.
    static float scaleFactor(const GameObject& canvas, int screenWidth, int screenHeight);
    // On a phone wider than kWideAspect (rounded corners, a camera hole in the side), widgets
    // pinned to the left or right of the whole screen move this many screen pixels inwards.
    static float safeMargin(int screenWidth, int screenHeight);
    static constexpr float kWideAspect = 2.0f;
    static constexpr float kSafeShare = 0.035f;
};

}  // namespace platform::ui
