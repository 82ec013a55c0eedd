// The widgets of the retained UI canvas, as components on scene objects, so that a panel shows
// and hides with its object's active flag. These hold what a widget shows and where it sits;
// CanvasLayout turns them into pixels, Canvas hit-tests taps, CanvasDrawList lists what to draw.
#pragma once

#include <string>

#include "platform/core/Color4.h"
#include "platform/core/Vector3.h"
#include "platform/hook/Hook.h"
#include "platform/scene/Component.h"

namespace platform::ui {

// Where a widget sits relative to its parent's rectangle, in reference pixels: anchors and pivot
// 0..1 from the bottom left, position of the pivot from the anchor point, size added to the
// anchors' span.
class RectTransform : public ComponentOf<RectTransform> {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
};

class Image : public ComponentOf<Image> {
public:
    Color4 color{1, 1, 1, 1};
    std::string sprite;         // a named look the renderer knows ("heart", "lock", "panel", ...), empty = plain
    bool raycastTarget = true;  // catches taps, so that what lies behind it is not reached
};

enum class TextAlign { Left, Center, Right };

class Text : public ComponentOf<Text> {
public:
    std::string text;
    float fontSize = 28;  // reference pixels
    Color4 color{1, 1, 1, 1};
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
    bool raycastTarget = true;  // a tap on a button's label reaches the button
    std::string look;           // a named text look the renderer knows ("title", ...), empty = plain
    // When > 0, the size follows the rectangle instead: this share of its height (a label on a
    // button that grows with the screen grows with it).
    float heightShare = 0;
};

class Button : public ComponentOf<Button> {
public:
    // Click listeners: add, remove all, invoke (as a tap on the button does).
    class ClickEvent {
    public:
        void addListener(Action<> listener) { hook_.add(std::move(listener)); }
        void removeListener(const Action<>& listener) { hook_.remove(listener); }
        void removeAllListeners() { hook_.clear(); }
        void invoke() const { hook_.raise(); }
        std::size_t listenerCount() const { return hook_.size(); }

    private:
        Hook<> hook_;
    };

    ClickEvent onClick;
    bool interactable = true;
};

// A bar filled from the left in proportion to its value.
class Slider : public ComponentOf<Slider> {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    Color4 backgroundColor{0.05f, 0.1f, 0.2f, 0.85f};
    Color4 fillColor{0.35f, 0.8f, 1.0f, 1.0f};
    // The value kept inside the range.
    void setValue(float v) { value = v < minValue ? minValue : (v > maxValue ? maxValue : v); }
    float normalized() const { return maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0.0f; }
};

// Places the active children of its object in a grid, row by row from the top left, the grid
// centred in the object's rectangle; the children's own rect transforms are not looked at.
class GridLayout : public ComponentOf<GridLayout> {
public:
    Vector2 cellSize{120, 120};  // reference pixels
    Vector2 spacing{20, 20};
    int columns = 5;
    // With fit, the cells take the shape of cellSize and the columns and the size that make them
    // biggest in the rectangle, up to maxScale times cellSize; spacing grows with them. columns
    // is not looked at then.
    bool fit = false;
    float maxScale = 1.5f;
};

}  // namespace platform::ui
