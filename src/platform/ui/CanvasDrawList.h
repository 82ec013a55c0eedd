// What the active canvases show, as positioned items in screen pixels in draw order (later items
// in front), for a renderer to draw: rectangles for images and sliders, and text labels. Headless
// code and tests read it too, to see what a player would see.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/CanvasLayout.h"
#include "platform/ui/UiWidgets.h"

namespace platform {
class SceneHost;
}

namespace platform::ui {

struct CanvasItem {
    enum class Kind { Rect, Text };

    Kind kind = Kind::Rect;
    PixelRect rect;  // a text is placed inside its rectangle, centred vertically
    Color4 color{1, 1, 1, 1};
    // A named look: Rect "button", "lock", "slider_track", ... (empty = a plain fill); Text
    // "title", ... (empty = plain text).
    std::string sprite;
    std::string text;     // Text
    float pixelSize = 0;  // Text: line height in pixels
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
    bool pressed = false;    // on the button held down now: drawn pushed in
    std::string objectName;  // the scene object it comes from
    std::string panel;       // the name of the canvas child it lies under (its panel)
};

class CanvasDrawList {
public:
    // One canvas object laid out for the screen size.
    static std::vector<CanvasItem> build(const GameObject& canvas, int screenWidth, int screenHeight);
    // Every active object with an enabled Canvas in the live scenes, for the host's screen size.
    static std::vector<CanvasItem> buildAll(SceneHost& host);
    // The same into items, for a list made every frame: the list, the texts of its items and the
    // layout keep their memory, so a frame that shows what the last one did allocates nothing.
    void buildAll(SceneHost& host, std::vector<CanvasItem>& items);

    // A button that cannot be pressed is drawn with this much of its colour.
    static constexpr float kDisabledShade = 0.5f;
    // A button held down, with everything on it, is drawn this much of its size about its centre.
    static constexpr float kPressedScale = 0.9f;

private:
    // Adds the items of one canvas after the `used` first of out.
    void append(const GameObject& canvas, int screenWidth, int screenHeight, std::vector<CanvasItem>& out,
                std::size_t& used);

    std::vector<LaidOutObject> laidOut_;
};

}  // namespace platform::ui
