#include "app/UiCollector.h"

#include <algorithm>

#include "platform/ui/CanvasDrawList.h"

namespace app {
namespace {

using platform::Color4;
using platform::RenderFrame;
using platform::ui::CanvasItem;

platform::UiTextAlign align(platform::ui::TextAlign a) {
    switch (a) {
        case platform::ui::TextAlign::Left: return platform::UiTextAlign::Left;
        case platform::ui::TextAlign::Right: return platform::UiTextAlign::Right;
        default: return platform::UiTextAlign::Center;
    }
}

// A padlock drawn from rectangles, inside the item's rectangle.
void drawLock(const CanvasItem& item, RenderFrame& frame) {
    const auto& r = item.rect;
    float s = std::min(r.width, r.height);
    float x = r.x + (r.width - s) / 2, y = r.y + (r.height - s) / 2;
    Color4 metal = item.color;
    frame.ui.push_back(platform::uiRect(x + s * 0.25f, y + s * 0.08f, s * 0.5f, s * 0.5f, metal, s * 0.25f));
    frame.ui.push_back(platform::uiRect(x + s * 0.36f, y + s * 0.2f, s * 0.28f, s * 0.38f, {0, 0, 0, 0.55f}, s * 0.14f));
    frame.ui.push_back(platform::uiRect(x + s * 0.15f, y + s * 0.42f, s * 0.7f, s * 0.5f, metal, s * 0.08f));
    frame.ui.push_back(platform::uiRect(x + s * 0.46f, y + s * 0.56f, s * 0.08f, s * 0.2f, {0, 0, 0, 0.6f}, s * 0.04f));
}

// A loudspeaker, with waves when sound is on and a cross when muted.
void drawSpeaker(const CanvasItem& item, RenderFrame& frame, bool on) {
    const auto& r = item.rect;
    float s = std::min(r.width, r.height);
    float x = r.x + (r.width - s) / 2, y = r.y + (r.height - s) / 2;
    frame.ui.push_back(platform::uiRect(x, y, s, s, item.color, s * 0.5f));
    Color4 white{1, 1, 1, 1};
    frame.ui.push_back(platform::uiRect(x + s * 0.2f, y + s * 0.38f, s * 0.16f, s * 0.24f, white));
    frame.ui.push_back(platform::uiRect(x + s * 0.34f, y + s * 0.26f, s * 0.14f, s * 0.48f, white, s * 0.03f));
    if (on) {
        frame.ui.push_back(platform::uiRect(x + s * 0.56f, y + s * 0.4f, s * 0.06f, s * 0.2f, white, s * 0.03f));
        frame.ui.push_back(platform::uiRect(x + s * 0.68f, y + s * 0.3f, s * 0.06f, s * 0.4f, white, s * 0.03f));
    } else {
        frame.ui.push_back(platform::uiText("x", x + s * 0.68f, y + s * 0.22f, s * 0.5f, white,
                                            platform::UiTextAlign::Center, true));
    }
}

// A heart: DejaVu Sans has the glyph, in the image's colour.
void drawHeart(const CanvasItem& item, RenderFrame& frame) {
    const auto& r = item.rect;
    float size = std::min(r.width, r.height) * 1.15f;
    frame.ui.push_back(platform::uiText("\u2665", r.centerX(), r.centerY() - size * 0.55f, size, item.color,
                                        platform::UiTextAlign::Center));
}

// The result pictures carry their words: the scene puts no text on them.
void drawResultPicture(const CanvasItem& item, RenderFrame& frame, bool won) {
    const auto& r = item.rect;
    Color4 fill = won ? Color4{0.95f, 0.75f, 0.2f, 1} : Color4{0.35f, 0.4f, 0.55f, 1};
    frame.ui.push_back(platform::uiRect(r.x, r.y, r.width, r.height, fill * item.color, r.height * 0.12f));
    frame.ui.push_back(platform::uiText(won ? "You win!" : "You lose", r.centerX(), r.y + r.height * 0.3f,
                                        r.height * 0.35f, {1, 1, 1, 1}, platform::UiTextAlign::Center, true));
}

void drawRect(const CanvasItem& item, RenderFrame& frame) {
    const auto& r = item.rect;
    if (item.sprite == "lock") return drawLock(item, frame);
    if (item.sprite == "heart") return drawHeart(item, frame);
    if (item.sprite == "speaker_on" || item.sprite == "speaker_off")
        return drawSpeaker(item, frame, item.sprite == "speaker_on");
    if (item.sprite == "victory" || item.sprite == "defeat") return drawResultPicture(item, frame, item.sprite == "victory");
    float radius = 0;
    if (item.sprite == "button") radius = std::min(r.width, r.height) * 0.2f;
    else if (item.sprite == "round") radius = std::min(r.width, r.height) * 0.5f;
    else if (!item.sprite.empty() && item.sprite != "background") radius = std::min(r.width, r.height) * 0.08f;
    if (item.sprite == "button") {
        // A darker rim under the face reads as something to press.
        frame.ui.push_back(platform::uiRect(r.x, r.y + r.height * 0.06f, r.width, r.height,
                                            {item.color.r * 0.6f, item.color.g * 0.6f, item.color.b * 0.6f, item.color.a},
                                            radius));
    }
    frame.ui.push_back(platform::uiRect(r.x, r.y, r.width, r.height, item.color, radius));
}

}  // namespace

void collectUi(platform::Engine& engine, const platform::RenderBackend&, platform::RenderFrame& frame) {
    for (const CanvasItem& item : platform::ui::CanvasDrawList::buildAll(engine)) {
        if (item.kind == CanvasItem::Kind::Rect) {
            drawRect(item, frame);
            continue;
        }
        const auto& r = item.rect;
        float x = item.alignment == platform::ui::TextAlign::Left    ? r.x
                  : item.alignment == platform::ui::TextAlign::Right ? r.x + r.width
                                                                      : r.centerX();
        float y = r.centerY() - item.pixelSize / 2;
        frame.ui.push_back(platform::uiText(item.text, x, y, item.pixelSize, item.color, align(item.alignment), item.bold));
    }
}

}  // namespace app
