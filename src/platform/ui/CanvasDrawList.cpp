/*
 * Flattens laid-out canvases into one list of draw items, reusing the items of the previous list.
 * For each canvas, append() takes the objects in layout order, lets the image, slider and text
 * helpers add what each object shows, then goes back over those new items to set the panel name
 * and the pressed-in look. The count `used` is passed by reference through all of these and marks
 * where the next item goes. Items past it are stale until the per-frame buildAll() cuts them off
 * at the end.
 */
#include "platform/ui/CanvasDrawList.h"

#include "platform/core/Input.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneHost.h"
#include "platform/ui/Canvas.h"

namespace platform::ui {
namespace {

// A fresh item in the next place of items: `used` are in use, those after them are left from an
// earlier frame and lend their texts' room, so refilling a steady list allocates nothing.
CanvasItem& nextItem(std::vector<CanvasItem>& items, std::size_t& used) {
    // Growing may move the whole list, so a returned reference holds only until the next call.
    if (used == items.size()) {
        // Room for the names of any widget, so an item that moves up a place (a heart gone)
        // still fits in the one before.
        constexpr std::size_t kRoom = 32;
        ++used;
        CanvasItem& item = items.emplace_back();
        for (std::string* text : {&item.sprite, &item.text, &item.objectName, &item.panel}) text->reserve(kRoom);
        return item;
    }
    // A reused item still has its old values, so each field is put back to its default here; a
    // field added to CanvasItem needs a line here too. Clearing a string keeps its memory.
    CanvasItem& item = items[used++];
    item.kind = CanvasItem::Kind::Rect;
    item.rect = {};
    item.color = {1, 1, 1, 1};
    item.sprite.clear();
    item.text.clear();
    item.pixelSize = 0;
    item.alignment = TextAlign::Center;
    item.bold = false;
    item.pressed = false;
    item.objectName.clear();
    item.panel.clear();
    return item;
}

void addImage(const GameObject& object, const PixelRect& rect, std::vector<CanvasItem>& out, std::size_t& used) {
    const Image* image = object.getComponent<Image>();
    if (!image || !image->enabled()) return;
    CanvasItem& item = nextItem(out, used);
    item.rect = rect;
    item.color = image->color;
    const Button* button = object.getComponent<Button>();
    // Only the image on the button's own object is dimmed, and its alpha stays: (1, 0.8, 0.6, 1)
    // becomes (0.5, 0.4, 0.3, 1). A label on a child object keeps its colour.
    if (button && !button->interactable) {
        item.color.r *= CanvasDrawList::kDisabledShade;
        item.color.g *= CanvasDrawList::kDisabledShade;
        item.color.b *= CanvasDrawList::kDisabledShade;
    }
    item.sprite = image->sprite;
    item.objectName = object.name();
}

void addSlider(const GameObject& object, const PixelRect& rect, std::vector<CanvasItem>& out, std::size_t& used) {
    const Slider* slider = object.getComponent<Slider>();
    if (!slider || !slider->enabled()) return;
    const auto add = [&](float width, const Color4& color, const char* sprite) {
        CanvasItem& item = nextItem(out, used);
        item.rect = rect;
        item.rect.width = width;
        item.color = color;
        item.sprite = sprite;
        item.objectName = object.name();
    };
    // The track goes in first so that the fill is drawn over it.
    add(rect.width, slider->backgroundColor, "slider_track");
    // A value of 3 in a range of 0 to 4 on a bar 200 pixels wide fills 150. At the minimum, or
    // with an empty range, the share is 0 and only the track is listed.
    const float filled = rect.width * slider->normalized();
    if (filled > 0) add(filled, slider->fillColor, "slider_fill");
}

void addText(const GameObject& object, const PixelRect& rect, float scale, std::vector<CanvasItem>& out,
             std::size_t& used) {
    const Text* text = object.getComponent<Text>();
    if (!text || !text->enabled() || text->text.empty()) return;
    CanvasItem& item = nextItem(out, used);
    item.kind = CanvasItem::Kind::Text;
    item.rect = rect;
    item.color = text->color;
    item.text = text->text;
    // The rectangle is already in screen pixels, so a share of its height needs no scale: 0.5 of
    // 80 gives 40. A font size is in reference pixels: 28 at scale 1.5 gives 42.
    item.pixelSize = text->heightShare > 0 ? rect.height * text->heightShare : text->fontSize * scale;
    item.alignment = text->alignment;
    item.bold = text->bold;
    // For a text item, sprite carries the text look rather than an image name.
    item.sprite = text->look;
    item.objectName = object.name();
}

// The child of the canvas that object lies under (the object itself for a panel).
const GameObject* panelOf(const GameObject& object, const GameObject& canvas) {
    const GameObject* at = &object;
    while (at->parent() && at->parent() != &canvas) at = at->parent();
    // The canvas itself lies under none of its children, so it gives null and its items keep an
    // empty panel name.
    return at->parent() == &canvas ? at : nullptr;
}

bool isUnder(const GameObject& object, const GameObject* ancestor) {
    // An object counts as under itself, so the button's own image is pressed in too. A null
    // ancestor, when no button is held, matches nothing.
    for (const GameObject* at = &object; ancestor && at; at = at->parent())
        if (at == ancestor) return true;
    return false;
}

PixelRect scaledAbout(const PixelRect& rect, float cx, float cy, float scale) {
    // With cx 100 and scale 0.9, a rectangle at x 60 and 80 wide moves to x 64 and becomes 72
    // wide, still centred on 100.
    return PixelRect{cx + (rect.x - cx) * scale, cy + (rect.y - cy) * scale, rect.width * scale, rect.height * scale};
}

}  // namespace

std::vector<CanvasItem> CanvasDrawList::build(const GameObject& canvas, int screenWidth, int screenHeight) {
    std::vector<CanvasItem> out;
    std::size_t used = 0;
    CanvasDrawList().append(canvas, screenWidth, screenHeight, out, used);
    return out;
}

std::vector<CanvasItem> CanvasDrawList::buildAll(SceneHost& host) {
    std::vector<CanvasItem> out;
    CanvasDrawList().buildAll(host, out);
    return out;
}

void CanvasDrawList::buildAll(SceneHost& host, std::vector<CanvasItem>& items) {
    std::size_t used = 0;
    const Input& input = host.input();
    const auto addScene = [&](const Scene& scene) {
        for (const auto& object : scene.objects()) {
            const GameObject& root = *object;
            // Layout starts at a root object and covers what is below it, so a Canvas on a child
            // object starts no list of its own.
            if (root.parent()) continue;
            const Canvas* canvas = root.getComponent<Canvas>();
            if (!canvas || !canvas->enabled() || !root.activeInHierarchy()) continue;
            append(root, input.screenWidth(), input.screenHeight(), items, used);
        }
    };
    // The live scenes as the host lists them, the persistent one first, without the list.
    Scene& persistent = host.persistentScene();
    Scene& active = host.activeScene();
    addScene(persistent);
    // The active scene can be the persistent one, whose canvases would otherwise be listed twice.
    if (&active != &persistent) addScene(active);
    // Drops what an earlier, longer list left behind: after 12 items then 9, the last three would
    // still be drawn.
    items.resize(used);
}

void CanvasDrawList::append(const GameObject& canvas, int screenWidth, int screenHeight, std::vector<CanvasItem>& out,
                            std::size_t& used) {
    const float scale = CanvasLayout::scaleFactor(canvas, screenWidth, screenHeight);
    const Canvas* settings = canvas.getComponent<Canvas>();
    const Button* held = settings ? settings->pressedButton() : nullptr;
    const GameObject* heldObject = held ? &held->gameObject() : nullptr;
    // Set when the loop reaches the held button. Parents come before children in the layout, so it
    // is ready before anything on the button is scaled.
    PixelRect heldRect;
    CanvasLayout::layout(canvas, screenWidth, screenHeight, laidOut_);
    for (const LaidOutObject& placed : laidOut_) {
        // The items from here up to `used` are this object's own: none for an empty holder,
        // several for one with an image and a text. The text is added last and so lies in front.
        const std::size_t first = used;
        addImage(*placed.object, placed.rect, out, used);
        addSlider(*placed.object, placed.rect, out, used);
        addText(*placed.object, placed.rect, scale, out, used);
        if (placed.object == heldObject) heldRect = placed.rect;
        const bool pressedIn = isUnder(*placed.object, heldObject);
        const GameObject* panel = panelOf(*placed.object, canvas);
        for (std::size_t i = first; i < used; ++i) {
            if (panel) out[i].panel = panel->name();
            if (!pressedIn) continue;
            out[i].pressed = true;
            // Everything on the button shrinks about the button's centre, not its own, so an
            // off-centre icon or label keeps its place on the button.
            out[i].rect = scaledAbout(out[i].rect, heldRect.centerX(), heldRect.centerY(), kPressedScale);
            out[i].pixelSize *= kPressedScale;
        }
    }
}

}  // namespace platform::ui
