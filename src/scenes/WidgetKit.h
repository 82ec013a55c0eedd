// The one way the front-end screens and the in-level HUD make their widgets on the canvas: placed
// rectangles, words, pictures, bars, buttons, panels and sound objects, in the game's button
// colours. Each scene gives the kit its style (the colour of its words, how a button's caption is
// named and placed), so that both keep their own look while sharing the code that makes them.
#pragma once

#include <optional>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UiWidgets.h"

namespace scenes {

// Where a widget sits in its parent's rectangle, in reference pixels of a 1280 x 720 screen.
struct Spot {
    platform::Vector2 anchor;
    platform::Vector2 position;  // of the pivot, from the anchor point
    platform::Vector2 size;
    platform::Vector2 pivot{0.5f, 0.5f};

    // The widget's centre is position away from the anchor point.
    static Spot centred(platform::Vector2 anchor, platform::Vector2 position, platform::Vector2 size) {
        return {anchor, position, size};
    }
    // Pinned to a corner or edge: position runs from that point of the parent to the same point
    // of the widget, so that it keeps its distance from the screen's edge on any screen.
    static Spot pinned(platform::Vector2 anchor, platform::Vector2 position, platform::Vector2 size) {
        return {anchor, position, size, anchor};
    }
};

class WidgetKit {
public:
    struct Style {
        platform::Color4 textColor;  // labels and captions
        std::string captionName;     // the object of a button's caption
        float captionSize;           // a caption's font size, unless the button says otherwise
        // The caption stretches over its button; else it is centred on it at the button's size.
        bool captionStretches;
    };

    // The faces of the buttons on every screen.
    static const platform::Color4 kButtonFace;
    static const platform::Color4 kPrimaryFace;  // "button_primary", the one to press

    WidgetKit(platform::Scene& scene, Style style) : scene_(scene), style_(std::move(style)) {}

    platform::Scene& scene() const { return scene_; }

    // ---- rectangles ----
    static platform::ui::RectTransform& place(platform::GameObject& object, const Spot& spot);
    static void stretch(platform::GameObject& object);
    // Fills the parent but for margins (reference pixels) on each side.
    static void inset(platform::GameObject& object, float left, float top, float right, float bottom);
    // Covers the share of the parent between the anchors.
    static void span(platform::GameObject& object, platform::Vector2 anchorMin, platform::Vector2 anchorMax);

    // ---- objects ----
    // An empty widget at spot; with no parent, at the top of the kit's scene.
    platform::GameObject& object(platform::GameObject* parent, const std::string& name, const Spot& spot) const;
    // A widget that fills its parent: a panel, shown and hidden with its active flag.
    platform::GameObject& panel(platform::GameObject& parent, const std::string& name) const;

    // ---- components on an object ----
    // Bold words in the style's colour.
    platform::ui::Text& label(platform::GameObject& object, const std::string& text, float size) const;
    // A picture that takes taps (nothing under it gets them).
    static platform::ui::Image& image(platform::GameObject& object, const std::string& sprite,
                                      platform::Color4 color = {1, 1, 1, 1});
    // A button's face in its look's colour: "button", "button_secondary" or "button_primary".
    static platform::ui::Image& face(platform::GameObject& object, const std::string& look);

    // ---- whole widgets ----
    // A line of words that takes no taps.
    platform::ui::Text& words(platform::GameObject& parent, const std::string& name, const Spot& spot,
                              const std::string& text, float size) const;
    // A picture that takes no taps (what lies under it still gets them).
    platform::ui::Image& picture(platform::GameObject& parent, const std::string& name, const std::string& sprite,
                                 const Spot& spot, platform::Color4 color = {1, 1, 1, 1}) const;
    // A bar from 0 to 100, filled from the left.
    platform::ui::Slider& bar(platform::GameObject& parent, const std::string& name, const Spot& spot,
                              platform::Color4 background) const;
    // A button with a centred caption; the caller binds its click.
    platform::ui::Button& button(platform::GameObject& parent, const std::string& name, const Spot& spot,
                                 const std::string& caption, const std::string& look = "button",
                                 std::optional<float> captionSize = std::nullopt) const;
    platform::AudioSource& sound(platform::GameObject& parent, const std::string& name, platform::AudioClipHandle clip,
                                 bool loop = false) const;

private:
    platform::Scene& scene_;
    Style style_;
};

}  // namespace scenes
