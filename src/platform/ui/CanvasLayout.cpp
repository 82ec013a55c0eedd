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

Box placeByRect(const RectTransform& rect, const Box& parent) {
    const Vector2 anchorLow = parent.min + rect.anchorMin * parent.size();
    const Vector2 anchorHigh = parent.min + rect.anchorMax * parent.size();
    const Vector2 size = (anchorHigh - anchorLow) + rect.sizeDelta;
    const Vector2 pivotAt = anchorLow + (anchorHigh - anchorLow) * rect.pivot + rect.anchoredPosition;
    Box box;
    box.min = pivotAt - size * rect.pivot;
    box.max = box.min + size;
    return box;
}

struct GridShape {
    int columns;
    Vector2 cell;
    Vector2 spacing;
};

// The columns and cell size that make count cells of the grid's shape biggest in the box.
GridShape fittedShape(const GridLayout& grid, const Box& parent, int count) {
    const Vector2 room = parent.size();
    GridShape best{std::max(1, grid.columns), grid.cellSize, grid.spacing};
    if (grid.cellSize.x <= 0 || grid.cellSize.y <= 0) return best;
    const Vector2 gap = grid.spacing / grid.cellSize;  // in cells
    float bestScale = -1;
    int bestRows = 0;
    for (int columns = 1; columns <= std::max(1, count); ++columns) {
        const int rows = (count + columns - 1) / columns;
        const float across = room.x / (grid.cellSize.x * (columns + (columns - 1) * gap.x));
        const float down = room.y / (grid.cellSize.y * (rows + std::max(0, rows - 1) * gap.y));
        const float scale = std::min({across, down, grid.maxScale});
        // Between equal sizes (both at the cap), fewer rows.
        const bool bigger = scale > bestScale + 1e-4f;
        if (bigger || (scale > bestScale - 1e-4f && rows < bestRows)) {
            bestScale = scale;
            bestRows = rows;
            best = {columns, grid.cellSize * scale, grid.spacing * scale};
        }
    }
    return best;
}

Box gridCell(const GridLayout& grid, const Box& parent, int index, int count) {
    const GridShape shape =
        grid.fit ? fittedShape(grid, parent, count) : GridShape{std::max(1, grid.columns), grid.cellSize, grid.spacing};
    const int columns = shape.columns;
    const int usedColumns = std::min(columns, std::max(1, count));
    const int rows = (count + columns - 1) / columns;
    const Vector2 step = shape.cell + shape.spacing;
    const float width = usedColumns * shape.cell.x + (usedColumns - 1) * shape.spacing.x;
    const float height = rows * shape.cell.y + std::max(0, rows - 1) * shape.spacing.y;
    const Vector2 center = (parent.min + parent.max) * 0.5f;
    const float left = center.x - width * 0.5f + (index % columns) * step.x;
    const float top = center.y + height * 0.5f - (index / columns) * step.y;
    return Box{{left, top - shape.cell.y}, {left + shape.cell.x, top}};
}

class Walker {
public:
    Walker(float scale, const Box& screen, float safeInset, int screenHeight, std::vector<LaidOutObject>& out)
        : scale_(scale),
          screen_(screen),
          safeInset_(safeInset),
          screenHeight_(static_cast<float>(screenHeight)),
          out_(out) {}

    void visit(const GameObject& object, const Box& box) {
        out_.push_back({&object, toPixels(box)});
        const GridLayout* grid = object.getComponent<GridLayout>();
        if (grid && !grid->enabled()) grid = nullptr;
        // A grid places its shown children by their place among the shown ones; counted first
        // rather than listed, so a frame's layout makes no list per object.
        int count = 0;
        if (grid)
            for (const GameObject* child : object.children()) count += shown(*child);
        int index = 0;
        for (const GameObject* child : object.children()) {
            if (!shown(*child)) continue;
            visit(*child, grid ? gridCell(*grid, box, index, count) : placeChild(*child, box));
            ++index;
        }
    }

private:
    static bool shown(const GameObject& child) { return child.activeSelf() && !child.isDestroyPending(); }

    Box placeChild(const GameObject& child, const Box& parent) const {
        const RectTransform* rect = child.getComponent<RectTransform>();
        if (!rect) return parent;  // no rect transform: fills its parent
        Box box = placeByRect(*rect, parent);
        // A widget pinned to a side of the whole screen keeps clear of a wide phone's rounded
        // corners and camera hole.
        const bool screenWide = parent.min.x <= screen_.min.x && parent.max.x >= screen_.max.x;
        const bool pinned = rect->anchorMin.x == rect->anchorMax.x;
        if (safeInset_ > 0 && screenWide && pinned && rect->anchorMin.x != 0.5f) {
            const float shift = rect->anchorMin.x < 0.5f ? safeInset_ : -safeInset_;
            box.min.x += shift;
            box.max.x += shift;
        }
        return box;
    }

    PixelRect toPixels(const Box& box) const {
        const Vector2 size = box.size();
        return PixelRect{box.min.x * scale_, screenHeight_ - box.max.y * scale_, size.x * scale_, size.y * scale_};
    }

    float scale_;
    Box screen_;
    float safeInset_;  // reference pixels
    float screenHeight_;
    std::vector<LaidOutObject>& out_;
};

}  // namespace

// The reference rectangle always fits: on a screen wider than it the scale follows the height
// (every phone in landscape), on a narrower one the width.
float CanvasLayout::scaleFactor(const GameObject& canvas, int screenWidth, int screenHeight) {
    const Canvas* settings = canvas.getComponent<Canvas>();
    const Vector2 reference =
        settings ? settings->referenceResolution : Vector2{Canvas::kReferenceWidth, Canvas::kReferenceHeight};
    if (screenWidth <= 0 || screenHeight <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
    return std::min(screenWidth / reference.x, screenHeight / reference.y);
}

float CanvasLayout::safeMargin(int screenWidth, int screenHeight) {
    if (screenHeight <= 0 || static_cast<float>(screenWidth) <= kWideAspect * static_cast<float>(screenHeight))
        return 0;
    return static_cast<float>(screenWidth) * kSafeShare;
}

std::vector<LaidOutObject> CanvasLayout::layout(const GameObject& canvas, int screenWidth, int screenHeight) {
    std::vector<LaidOutObject> out;
    layout(canvas, screenWidth, screenHeight, out);
    return out;
}

void CanvasLayout::layout(const GameObject& canvas, int screenWidth, int screenHeight,
                          std::vector<LaidOutObject>& into) {
    into.clear();
    if (!canvas.activeInHierarchy() || screenWidth <= 0 || screenHeight <= 0) return;
    const float scale = scaleFactor(canvas, screenWidth, screenHeight);
    const Box screen{{0, 0}, {screenWidth / scale, screenHeight / scale}};
    const float safeInset = safeMargin(screenWidth, screenHeight) / scale;
    Walker(scale, screen, safeInset, screenHeight, into).visit(canvas, screen);
}

}  // namespace platform::ui
