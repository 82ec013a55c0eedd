#include "platform/ui/CanvasDrawList.h"

#include "platform/core/Input.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneHost.h"
#include "platform/ui/Canvas.h"

namespace platform::ui {
namespace {

void addImage(const GameObject& object, const PixelRect& rect, std::vector<CanvasItem>& out) {
    const Image* image = object.getComponent<Image>();
    if (!image || !image->enabled()) return;
    CanvasItem item;
    item.rect = rect;
    item.color = image->color;
    const Button* button = object.getComponent<Button>();
    if (button && !button->interactable) {
        item.color.r *= CanvasDrawList::kDisabledShade;
        item.color.g *= CanvasDrawList::kDisabledShade;
        item.color.b *= CanvasDrawList::kDisabledShade;
    }
    item.sprite = image->sprite;
    item.objectName = object.name();
    out.push_back(std::move(item));
}

void addSlider(const GameObject& object, const PixelRect& rect, std::vector<CanvasItem>& out) {
    const Slider* slider = object.getComponent<Slider>();
    if (!slider || !slider->enabled()) return;
    CanvasItem track;
    track.rect = rect;
    track.color = slider->backgroundColor;
    track.sprite = "slider_track";
    track.objectName = object.name();
    CanvasItem fill = track;
    fill.rect.width = rect.width * slider->normalized();
    fill.color = slider->fillColor;
    fill.sprite = "slider_fill";
    out.push_back(std::move(track));
    if (fill.rect.width > 0) out.push_back(std::move(fill));
}

void addText(const GameObject& object, const PixelRect& rect, float scale,
             std::vector<CanvasItem>& out) {
    const Text* text = object.getComponent<Text>();
    if (!text || !text->enabled() || text->text.empty()) return;
    CanvasItem item;
    item.kind = CanvasItem::Kind::Text;
    item.rect = rect;
    item.color = text->color;
    item.text = text->text;
    item.pixelSize = text->heightShare > 0 ? rect.height * text->heightShare : text->fontSize * scale;
    item.alignment = text->alignment;
    item.bold = text->bold;
    item.sprite = text->look;
    item.objectName = object.name();
    out.push_back(std::move(item));
}

// The child of the canvas that object lies under (the object itself for a panel).
const GameObject* panelOf(const GameObject& object, const GameObject& canvas) {
    const GameObject* at = &object;
    while (at->parent() && at->parent() != &canvas) at = at->parent();
    return at->parent() == &canvas ? at : nullptr;
}

bool isUnder(const GameObject& object, const GameObject* ancestor) {
    for (const GameObject* at = &object; ancestor && at; at = at->parent())
        if (at == ancestor) return true;
    return false;
}

PixelRect scaledAbout(const PixelRect& rect, float cx, float cy, float scale) {
    return PixelRect{cx + (rect.x - cx) * scale, cy + (rect.y - cy) * scale, rect.width * scale,
                     rect.height * scale};
}

}  // namespace

std::vector<CanvasItem> CanvasDrawList::build(const GameObject& canvas, int screenWidth,
                                              int screenHeight) {
    std::vector<CanvasItem> out;
    const float scale = CanvasLayout::scaleFactor(canvas, screenWidth, screenHeight);
    const Canvas* settings = canvas.getComponent<Canvas>();
    const Button* held = settings ? settings->pressedButton() : nullptr;
    const GameObject* heldObject = held ? &held->gameObject() : nullptr;
    PixelRect heldRect;
    for (const LaidOutObject& placed : CanvasLayout::layout(canvas, screenWidth, screenHeight)) {
        const std::size_t first = out.size();
        addImage(*placed.object, placed.rect, out);
        addSlider(*placed.object, placed.rect, out);
        addText(*placed.object, placed.rect, scale, out);
        if (placed.object == heldObject) heldRect = placed.rect;
        const bool pressedIn = isUnder(*placed.object, heldObject);
        const GameObject* panel = panelOf(*placed.object, canvas);
        for (std::size_t i = first; i < out.size(); ++i) {
            if (panel) out[i].panel = panel->name();
            if (!pressedIn) continue;
            out[i].pressed = true;
            out[i].rect = scaledAbout(out[i].rect, heldRect.centerX(), heldRect.centerY(), kPressedScale);
            out[i].pixelSize *= kPressedScale;
        }
    }
    return out;
}

std::vector<CanvasItem> CanvasDrawList::buildAll(SceneHost& engine) {
    std::vector<CanvasItem> out;
    const Input& input = engine.input();
    for (Scene* scene : engine.liveScenes()) {
        for (GameObject* root : scene->rootObjects()) {
            const Canvas* canvas = root->getComponent<Canvas>();
            if (!canvas || !canvas->enabled() || !root->activeInHierarchy()) continue;
            std::vector<CanvasItem> items = build(*root, input.screenWidth(), input.screenHeight());
            out.insert(out.end(), std::make_move_iterator(items.begin()),
                       std::make_move_iterator(items.end()));
        }
    }
    return out;
}

}  // namespace platform::ui
