// How every named UI look is drawn: the canvas says "a button here, a heart there, a title in this
// label"; this turns each item into the rectangles, pictures and text of the render frame. A new
// look is added here and nowhere else.
#pragma once

#include <vector>

#include "platform/render/RenderFrame.h"
#include "platform/ui/CanvasDrawList.h"

namespace content::ui {

class UiLooks {
public:
    // Appends what draws item; time (seconds) drives the looks that breathe.
    static void draw(const platform::ui::CanvasItem& item, float time, std::vector<platform::UiItem>& out);

    // Text in the game's manner: a soft shadow under it, and with outline > 0 a dark rim of that many
    // pixels; in the rounded display face unless display is false (plain words, symbols). x is the
    // left edge, centre or right edge, y the top of the line.
    // A small plate at the bottom of the screen, between the corners' buttons, with a few words.
    static void notice(const std::string& words, int width, int height, std::vector<platform::UiItem>& out);

    static void text(const std::string& words, float x, float y, float pixelSize, platform::Color4 color,
                     platform::UiTextAlign align, float outline, std::vector<platform::UiItem>& out,
                     bool display = true);

    // A pearl: a pale sphere with a shine, centred at (x, y), radius r.
    static void pearl(float x, float y, float r, float alpha, std::vector<platform::UiItem>& out);

    // The HUD's sign of a power-up in force: a round badge with the star or the mask on it in a
    // ring of beads that go out as its time runs down; (x, y) is its top left, size its height.
    enum class PowerUp { Star, Mask };
    static void powerUpRing(PowerUp kind, float x, float y, float size, float shareLeft, float alpha,
                            std::vector<platform::UiItem>& out);

    // The look of a full-screen "background" item: the live sea drawn behind it shows through.
    static bool isBackdrop(const platform::ui::CanvasItem& item) { return item.sprite == "background"; }
};

}  // namespace content::ui
