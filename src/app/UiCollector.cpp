/*
 * Builds a frame's UI from the canvas items in a fixed order, later drawing lying over earlier:
 * the items with the fading panels among them, the staging's own drawing, the power-up badges,
 * then the feedback overlay. Staging sees the items as the canvases built them; transitions and
 * feedback then alter the list in place, and the drawing uses the altered list. The HUD's widgets
 * and the Bonus component are kept between frames to save searching for them again.
 */
#include "app/UiCollector.h"

#include <algorithm>
#include <optional>

#include "Global.h"
#include "LevelEnvironment.h"
#include "Movement.h"
#include "content/EnvironmentLook.h"
#include "content/PowerUpWarning.h"
#include "content/ui/UiLooks.h"
#include "platform/ui/CanvasDrawList.h"

namespace app {
namespace {

using content::ui::UiLooks;
using platform::ui::CanvasItem;

// True only for a fully opaque item whose rectangle reaches every edge of the frame; at alpha
// 0.99, or one pixel short on a side, what lies behind could still show.
bool coversFrame(const CanvasItem& item, const platform::RenderFrame& frame) {
    const auto& r = item.rect;
    return item.color.a >= 1.0f && r.x <= 0 && r.y <= 0 && r.x + r.width >= static_cast<float>(frame.width) &&
           r.y + r.height >= static_cast<float>(frame.height);
}

}  // namespace

void UiCollector::collect(platform::Engine& engine, platform::RenderFrame& frame) {
    const float time = engine.clock().time();
    std::vector<CanvasItem> items = platform::ui::CanvasDrawList::buildAll(engine);
    staging_.stage(items, cues(engine, items), time, frame.width, frame.height);
    coversScreen_ = false;
    std::optional<platform::ui::PixelRect> timer;
    for (const CanvasItem& item : items) {
        if (UiLooks::isBackdrop(item) && coversFrame(item, frame)) coversScreen_ = true;
        if (item.panel == "gameInterface" && item.objectName == "Timer") timer = item.rect;  // before the pulse moves it
    }
    transitions_.apply(items, time, frame.height);
    feedback_.apply(items, time, frame.width, frame.height);
    frame.ui.clear();
    bool fadedDrawn = false;
    for (const CanvasItem& item : items) {
        // Panels on their way out go just above the background, under every shown panel.
        if (!fadedDrawn && item.panel != "background") {
            for (const CanvasItem& faded : transitions_.fadingOut()) UiLooks::draw(faded, time, frame.ui);
            fadedDrawn = true;
        }
        // Items that staging draws itself are passed over here; drawOver gets the same list after
        // the loop.
        if (!content::ui::LevelStaging::drawsItself(item)) UiLooks::draw(item, time, frame.ui);
    }
    // Reached when the list was empty or held only background items, so that panels on their way
    // out are still drawn.
    if (!fadedDrawn)
        for (const CanvasItem& faded : transitions_.fadingOut()) UiLooks::draw(faded, time, frame.ui);
    staging_.drawOver(items, time, frame.ui);
    if (timer) drawPowerUps(engine, *timer, frame);
    feedback_.drawOverlay(frame.ui, time, frame.width, frame.height);
}

// The functions put into the cues run only when called, and the HUD ones capture this, so the cues
// must not outlive the collector.
content::ui::StageCues UiCollector::cues(platform::Engine& engine, const std::vector<CanvasItem>& items) {
    content::ui::StageCues cues;
    cues.levelLive = engine.findByName("Main Camera") != nullptr;
    cues.nextWater = [] { return content::environmentPalette(LevelEnvironment::SetIndex(Global::LEVEL_CURRENT())).fogColor; };
    // The HUD's words and bar, found once while it shows (the canvas outlives the levels).
    const bool hudShown = std::any_of(items.begin(), items.end(), [](const CanvasItem& i) { return i.panel == "gameInterface"; });
    if (hudShown && hudTexts_.empty())
        if (platform::GameObject* hud = engine.findByName("gameInterface")) {
            for (platform::ui::Text* text : hud->getComponentsInChildren<platform::ui::Text>())
                hudTexts_.push_back(text->self<platform::ui::Text>());
            for (platform::ui::Slider* bar : hud->getComponentsInChildren<platform::ui::Slider>())
                hudBars_.push_back(bar->self<platform::ui::Slider>());
        }
    cues.hudText = [this](const std::string& name) -> std::optional<std::string> {
        // A kept reference may have lost its widget, hence the test before its use. A name that is
        // not found gives no value, which differs from an empty text.
        for (const auto& text : hudTexts_)
            if (text && text->gameObject().name() == name) return text->text;
        return std::nullopt;
    };
    cues.hudShare = [this](const std::string& name) -> std::optional<float> {
        for (const auto& bar : hudBars_)
            if (bar && bar->gameObject().name() == name) return bar->normalized();
        return std::nullopt;
    };
    return cues;
}

void UiCollector::drawPowerUps(platform::Engine& engine, const platform::ui::PixelRect& timer, platform::RenderFrame& frame) {
    if (!Movement::isQuickMove && !Movement::isMasked) return;
    // Searched for by name only while no component is held; without a Bonus object, no badge is
    // drawn this frame.
    if (!bonus_.get()) {
        platform::GameObject* holder = engine.findByName("Bonus");
        if (!holder) return;
        bonus_ = holder->componentRef<Bonus>();
    }
    const Bonus* bonus = bonus_.get();
    if (!bonus) return;
    using content::PowerUpWarning;
    const float tick = engine.clock().deltaTime();
    const float size = timer.height * 0.8f;
    float x = timer.x;
    const float y = timer.y + timer.height + size * 0.25f;
    // Badges fill from the left. Under a timer 50 high at x 100, size is 40 and the row starts 10
    // below it; with both effects on, the star sits at 100 and the mask at 220, while a mask alone
    // takes 100.
    const auto badge = [&](UiLooks::PowerUp kind, int counter) {
        const float alpha = PowerUpWarning::strength(PowerUpWarning::secondsLeft(counter, tick));
        UiLooks::powerUpBadge(kind, x, y, size, PowerUpWarning::shareLeft(counter), alpha, frame.ui);
        x += size * 3.0f;
    };
    if (Movement::isQuickMove) badge(UiLooks::PowerUp::Star, bonus->speedTimer);
    if (Movement::isMasked) badge(UiLooks::PowerUp::Mask, bonus->maskedTimer);
}

}  // namespace app
