/*
 * Computes rectangles in reference pixels with y up, and converts them to screen pixels with y
 * down as each object is recorded. layout() picks the scale, sizes the root box to cover the whole
 * screen, and hands it to Walker, which descends the tree passing each object's box to its
 * children as their parent box.
 */
#include "platform/ui/CanvasLayout.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/UiWidgets.h"

namespace platform::ui {
namespace {

// A rectangle in reference pixels, y up from the bottom of the screen.
struct Box {
    Vector2 min{0, 0};
    Vector2 max{0, 0};
    Vector2 size() const { return max - min; }
};

// With equal anchors the size is sizeDelta alone: the default 100 x 100 rectangle in a 1280 x 720
// parent runs from (590, 310) to (690, 410). With anchors 0 and 1 it spans the parent, and a
// sizeDelta of -40 makes it 40 smaller.
Box placeByRect(const RectTransform& rect, const Box& parent) {
    const Vector2 anchorLow = parent.min + rect.anchorMin * parent.size();
    const Vector2 anchorHigh = parent.min + rect.anchorMax * parent.size();
    const Vector2 size = (anchorHigh - anchorLow) + rect.sizeDelta;
    const Vector2 pivotAt =
        anchorLow + (anchorHigh - anchorLow) * rect.pivot + rect.anchoredPosition;
    Box box;
    box.min = pivotAt - size * rect.pivot;
    box.max = box.min + size;
    return box;
}

Box gridCell(const GridLayout& grid, const Box& parent, int index, int count) {
    const int columns = std::max(1, grid.columns);
    // With fewer children than columns the grid is only as wide as its children, so a short single
    // row is still centred.
    const int usedColumns = std::min(columns, std::max(1, count));
    // Rounds up: 7 children in 5 columns need (7 + 4) / 5 = 2 rows.
    const int rows = (count + columns - 1) / columns;
    const Vector2 step = grid.cellSize + grid.spacing;
    const float width = usedColumns * grid.cellSize.x + (usedColumns - 1) * grid.spacing.x;
    const float height = rows * grid.cellSize.y + std::max(0, rows - 1) * grid.spacing.y;
    const Vector2 center = (parent.min + parent.max) * 0.5f;
    const float left = center.x - width * 0.5f + (index % columns) * step.x;
    // Rows go down while y points up, hence the minus. For 7 default cells centred on (640, 360),
    // the grid is 680 x 260 and index 6 has its left at 440 and its top at 350.
    const float top = center.y + height * 0.5f - (index / columns) * step.y;
    return Box{{left, top - grid.cellSize.y}, {left + grid.cellSize.x, top}};
}

class Walker {
  public:
    Walker(float scale, int screenHeight, std::vector<LaidOutObject>& out)
        : scale_(scale), screenHeight_(static_cast<float>(screenHeight)), out_(out) {}

    void visit(const GameObject& object, const Box& box) {
        // Recorded before its children, which gives the draw order that hit-testing and drawing
        // rely on.
        out_.push_back({&object, toPixels(box)});
        const GridLayout* grid = object.getComponent<GridLayout>();
        // With its grid disabled, an object's children fall back to their own rect transforms.
        if (grid && !grid->enabled()) grid = nullptr;
        std::vector<const GameObject*> shown;
        for (GameObject* child : object.children())
            if (child->activeSelf() && !child->isDestroyPending()) shown.push_back(child);
        const int count = static_cast<int>(shown.size());
        for (int i = 0; i < count; ++i) {
            const GameObject& child = *shown[static_cast<std::size_t>(i)];
            visit(child, grid ? gridCell(*grid, box, i, count) : placeChild(child, box));
        }
    }

  private:
    static Box placeChild(const GameObject& child, const Box& parent) {
        const RectTransform* rect = child.getComponent<RectTransform>();
        return rect ? placeByRect(*rect, parent) : parent;  // no rect transform: fills its parent
    }

    PixelRect toPixels(const Box& box) const {
        const Vector2 size = box.size();
        // The upper edge is max.y, so it gives the pixel y: at scale 1.5 on a 1080 pixel high
        // screen, 410 becomes 1080 - 615 = 465.
        return PixelRect{box.min.x * scale_, screenHeight_ - box.max.y * scale_, size.x * scale_,
                         size.y * scale_};
    }

    float scale_;
    float screenHeight_;
    std::vector<LaidOutObject>& out_;
};

}  // namespace

// The reference rectangle always fits: on a screen wider than it the scale follows the height
// (every phone in landscape), on a narrower one the width.
float CanvasLayout::scaleFactor(const GameObject& canvas, int screenWidth, int screenHeight) {
    const Canvas* settings = canvas.getComponent<Canvas>();
    const Vector2 reference = settings ? settings->referenceResolution
                                       : Vector2{Canvas::kReferenceWidth, Canvas::kReferenceHeight};
    // Avoids dividing by zero here and, in layout(), by a scale of zero.
    if (screenWidth <= 0 || screenHeight <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
    return std::min(screenWidth / reference.x, screenHeight / reference.y);
}

std::vector<LaidOutObject> CanvasLayout::layout(const GameObject& canvas, int screenWidth,
                                                int screenHeight) {
    std::vector<LaidOutObject> out;
    if (!canvas.activeInHierarchy() || screenWidth <= 0 || screenHeight <= 0) return out;
    const float scale = scaleFactor(canvas, screenWidth, screenHeight);
    // At 2400 x 1080 the scale is min(1.875, 1.5) = 1.5, so the root box is 1600 x 720.
    const Box screen{{0, 0}, {screenWidth / scale, screenHeight / scale}};
    Walker(scale, screenHeight, out).visit(canvas, screen);
    return out;
}

}  // namespace platform::ui
