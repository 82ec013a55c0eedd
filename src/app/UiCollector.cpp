#include "app/UiCollector.h"

#include "content/ui/UiLooks.h"
#include "platform/ui/CanvasDrawList.h"

namespace app {
namespace {

using content::ui::UiLooks;
using platform::ui::CanvasItem;

bool coversFrame(const CanvasItem& item, const platform::RenderFrame& frame) {
    const auto& r = item.rect;
    return item.color.a >= 1.0f && r.x <= 0 && r.y <= 0 && r.x + r.width >= static_cast<float>(frame.width) &&
           r.y + r.height >= static_cast<float>(frame.height);
}

}  // namespace

void UiCollector::collect(platform::Engine& engine, platform::RenderFrame& frame) {
    const float time = engine.clock().time();
    std::vector<CanvasItem> items = platform::ui::CanvasDrawList::buildAll(engine);
    coversScreen_ = false;
    for (const CanvasItem& item : items)
        if (UiLooks::isBackdrop(item) && coversFrame(item, frame)) coversScreen_ = true;
    feedback_.apply(items, time, frame.width, frame.height);
    frame.ui.clear();
    // Over the level and under the HUD: a hit's red edge must not tint the counters.
    if (!coversScreen_) feedback_.drawUnder(frame.ui, time, frame.width, frame.height);
    bool fadedDrawn = false;
    for (const CanvasItem& item : items) {
        // Panels on their way out go just above the background, under every shown panel.
        if (!fadedDrawn && !UiLooks::isBackdrop(item)) {
            for (const CanvasItem& faded : feedback_.fadingOut()) UiLooks::draw(faded, time, frame.ui);
            fadedDrawn = true;
        }
        UiLooks::draw(item, time, frame.ui);
    }
    if (!fadedDrawn)
        for (const CanvasItem& faded : feedback_.fadingOut()) UiLooks::draw(faded, time, frame.ui);
    feedback_.drawOverlay(frame.ui, time, frame.width, frame.height);
}

}  // namespace app
