/*
 * Builds canvas widgets in steps: create a scene object, give it a rectangle, then hang the
 * visible and interactive components on it. The whole-widget methods are made of the small ones,
 * with object() creating and placing and label(), image() or face() adding what is seen, and they
 * return the component so that the caller can go on adjusting it. Each rectangle helper adds a
 * RectTransform of its own, so an object goes through one of them, once. The kit keeps only a
 * reference to the scene, which must outlive it, and its own style.
 */
#include "scenes/WidgetKit.h"

namespace scenes {

namespace ui = platform::ui;
using platform::Color4;
using platform::GameObject;
using platform::Vector2;

const Color4 WidgetKit::kButtonFace{0.10f, 0.55f, 0.72f, 1.0f};
const Color4 WidgetKit::kPrimaryFace{1.0f, 0.62f, 0.18f, 1.0f};

ui::RectTransform& WidgetKit::place(GameObject& object, const Spot& spot) {
    auto& rect = object.addComponent<ui::RectTransform>();
    rect.anchorMin = spot.anchor;
    rect.anchorMax = spot.anchor;
    rect.pivot = spot.pivot;
    rect.anchoredPosition = spot.position;
    rect.sizeDelta = spot.size;
    return rect;
}

void WidgetKit::stretch(GameObject& object) { span(object, {0, 0}, {1, 1}); }

// With the anchors on the parent's corners, sizeDelta is the difference from the parent's size and
// the position shifts the centre by half the difference of opposite margins. Margins of left 20,
// top 10, right 60 and bottom 30 give a size of {-80, -40} and a position of {-20, 10}. This
// counts on a centred pivot, which is not set here.
void WidgetKit::inset(GameObject& object, float left, float top, float right, float bottom) {
    auto& rect = object.addComponent<ui::RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {-(left + right), -(top + bottom)};
    rect.anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

void WidgetKit::span(GameObject& object, Vector2 anchorMin, Vector2 anchorMax) {
    auto& rect = object.addComponent<ui::RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.sizeDelta = {0, 0};
}

GameObject& WidgetKit::object(GameObject* parent, const std::string& name, const Spot& spot) const {
    GameObject& made = scene_.createObject(name, parent);
    place(made, spot);
    return made;
}

GameObject& WidgetKit::panel(GameObject& parent, const std::string& name) const {
    GameObject& made = scene_.createObject(name, &parent);
    stretch(made);
    return made;
}

ui::Text& WidgetKit::label(GameObject& object, const std::string& text, float size) const {
    auto& words = object.addComponent<ui::Text>();
    words.text = text;
    words.fontSize = size;
    words.color = style_.textColor;
    words.bold = true;
    return words;
}

ui::Image& WidgetKit::image(GameObject& object, const std::string& sprite, Color4 color) {
    auto& picture = object.addComponent<ui::Image>();
    picture.sprite = sprite;
    picture.color = color;
    return picture;
}

ui::Image& WidgetKit::face(GameObject& object, const std::string& look) {
    // The look doubles as the sprite's name. The match is exact, so any other text,
    // "button_secondary" included, gets the ordinary button colour.
    return image(object, look, look == "button_primary" ? kPrimaryFace : kButtonFace);
}

ui::Text& WidgetKit::words(GameObject& parent, const std::string& name, const Spot& spot, const std::string& text,
                           float size) const {
    ui::Text& made = label(object(&parent, name, spot), text, size);
    // Cleared here and not in label(), so that words laid over a button leave its taps alone.
    made.raycastTarget = false;
    return made;
}

ui::Image& WidgetKit::picture(GameObject& parent, const std::string& name, const std::string& sprite, const Spot& spot,
                              Color4 color) const {
    ui::Image& made = image(object(&parent, name, spot), sprite, color);
    made.raycastTarget = false;
    return made;
}

ui::Slider& WidgetKit::bar(GameObject& parent, const std::string& name, const Spot& spot, Color4 background) const {
    auto& slider = object(&parent, name, spot).addComponent<ui::Slider>();
    slider.minValue = 0;
    slider.maxValue = 100;
    slider.backgroundColor = background;
    return slider;
}

ui::Button& WidgetKit::button(GameObject& parent, const std::string& name, const Spot& spot, const std::string& caption,
                              const std::string& look, std::optional<float> captionSize) const {
    GameObject& made = object(&parent, name, spot);
    face(made, look);
    auto& pressed = made.addComponent<ui::Button>();
    GameObject& text = scene_.createObject(style_.captionName, &made);
    if (style_.captionStretches)
        stretch(text);
    else
        place(text, Spot::centred({0.5f, 0.5f}, {0, 0}, spot.size));
    // Only an absent size falls back to the style's; an explicit 0 would be kept.
    label(text, caption, captionSize.value_or(style_.captionSize)).look = "button";
    return pressed;
}

platform::AudioSource& WidgetKit::sound(GameObject& parent, const std::string& name, platform::AudioClipHandle clip,
                                        bool loop) const {
    auto& source = scene_.createObject(name, &parent).addComponent<platform::AudioSource>();
    source.clip = std::move(clip);
    source.loop = loop;
    return source;
}

}  // namespace scenes
