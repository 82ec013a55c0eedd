/*
 * Builds the UI layer from back to front. The canvas items are scanned first, for a backdrop that
 * fills the frame and for the countdown's place, then feedback_ may alter them before they are
 * drawn. Power-up badges follow the items, and the feedback overlay comes last, on top of
 * everything.
 */
#include "app/UiCollector.h"

#include <optional>

#include "Movement.h"
#include "content/PowerUpWarning.h"
#include "content/ui/UiLooks.h"
#include "platform/ui/CanvasDrawList.h"

namespace app {
namespace {

using content::ui::UiLooks;
using platform::ui::CanvasItem;

// Only a fully opaque item that reaches all four edges counts; a slightly see-through one would
// still show the level.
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
    std::optional<platform::ui::PixelRect> timer;
    for (const CanvasItem& item : items) {
        if (UiLooks::isBackdrop(item) && coversFrame(item, frame)) coversScreen_ = true;
        if (item.panel == "gameInterface" && item.objectName == "Timer") timer = item.rect;  // before the pulse moves it
    }
    feedback_.apply(items, time, frame.width, frame.height);
    frame.ui.clear();
    bool fadedDrawn = false;
    for (const CanvasItem& item : items) {
        // Panels on their way out go just above the background, under every shown panel.
        if (!fadedDrawn && !UiLooks::isBackdrop(item)) {
            for (const CanvasItem& faded : feedback_.fadingOut()) UiLooks::draw(faded, time, frame.ui);
            fadedDrawn = true;
        }
        UiLooks::draw(item, time, frame.ui);
    }
    // With nothing but backdrops, or no items at all, the loop never reached the fading panels, so
    // they are drawn here.
    if (!fadedDrawn)
        for (const CanvasItem& faded : feedback_.fadingOut()) UiLooks::draw(faded, time, frame.ui);
    if (timer) drawPowerUps(engine, *timer, frame);
    feedback_.drawOverlay(frame.ui, time, frame.width, frame.height);
}

void UiCollector::drawPowerUps(platform::Engine& engine, const platform::ui::PixelRect& timer, platform::RenderFrame& frame) {
    // Without a power-up in force the Bonus object is not even looked up.
    if (!Movement::isQuickMove && !Movement::isMasked) return;
    // The search by name runs only while the ref gives nothing; later frames use the kept ref.
    if (!bonus_.get()) {
        platform::GameObject* holder = engine.findByName("Bonus");
        if (!holder) return;
        bonus_ = holder->componentRef<Bonus>();
    }
    const Bonus* bonus = bonus_.get();
    if (!bonus) return;
    using content::PowerUpWarning;
    const float tick = engine.clock().deltaTime();
    // All measures follow the countdown's height: at 50 pixels a badge is 40 high, starts 10 below
    // the countdown and the next one is 120 further right.
    const float size = timer.height * 0.8f;
    float x = timer.x;
    const float y = timer.y + timer.height + size * 0.25f;
    // Each badge moves x on, so the mask takes the first place when the star is not shown.
    const auto badge = [&](UiLooks::PowerUp kind, int counter) {
        const float alpha = PowerUpWarning::strength(PowerUpWarning::secondsLeft(counter, tick));
        UiLooks::powerUpBadge(kind, x, y, size, PowerUpWarning::shareLeft(counter), alpha, frame.ui);
        x += size * 3.0f;
    };
    if (Movement::isQuickMove) badge(UiLooks::PowerUp::Star, bonus->speedTimer);
    if (Movement::isMasked) badge(UiLooks::PowerUp::Mask, bonus->maskedTimer);
}

}  // namespace app
