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
    track.objectName = object.name();
    CanvasItem fill = track;
    fill.rect.width = rect.width * slider->normalized();
    fill.color = slider->fillColor;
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
    item.pixelSize = text->fontSize * scale;
    item.alignment = text->alignment;
    item.bold = text->bold;
    item.objectName = object.name();
    out.push_back(std::move(item));
}

}  // namespace

std::vector<CanvasItem> CanvasDrawList::build(const GameObject& canvas, int screenWidth,
                                              int screenHeight) {
    std::vector<CanvasItem> out;
    const float scale = CanvasLayout::scaleFactor(canvas, screenWidth, screenHeight);
    for (const LaidOutObject& placed : CanvasLayout::layout(canvas, screenWidth, screenHeight)) {
        addImage(*placed.object, placed.rect, out);
        addSlider(*placed.object, placed.rect, out);
        addText(*placed.object, placed.rect, scale, out);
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
