// The widgets of the retained UI canvas, as components on scene objects, so that a panel shows
// and hides with its object's active flag. Layout (RectTransform) and hit-testing live with the
// canvas; these hold what a widget shows.
#pragma once

#include <string>

#include "platform/core/Vector3.h"
#include "platform/hook/Hook.h"
#include "platform/scene/Component.h"

namespace platform::ui {

using Color4 = glm::vec4;  // rgba 0..1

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
    std::string sprite;  // a named look the renderer knows ("heart", "lock", "panel", ...), empty = plain
};

enum class TextAlign { Left, Center, Right };

class Text : public ComponentOf<Text> {
public:
    std::string text;
    float fontSize = 28;  // reference pixels
    Color4 color{1, 1, 1, 1};
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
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

class Slider : public ComponentOf<Slider> {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    // The value kept inside the range.
    void setValue(float v) { value = v < minValue ? minValue : (v > maxValue ? maxValue : v); }
    float normalized() const { return maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0.0f; }
};

}  // namespace platform::ui
