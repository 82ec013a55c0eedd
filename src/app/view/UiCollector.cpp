/*
 * Fills the UI layer of a render frame from the active canvases. Each collect rebuilds the item
 * list, passes it through staging, transitions and feedback in that order, and only then draws it,
 * back to front, into frame.ui. The list and the HUD references are kept between frames. The
 * answer to coversScreen is settled during collect, so it describes the last frame collected.
 */
#include "app/view/UiCollector.h"

#include <algorithm>
#include <optional>

#include "Global.h"
#include "LevelEnvironment.h"
#include "content/EnvironmentLook.h"
#include "content/SceneNames.h"
#include "content/ui/UiLooks.h"
#include "platform/ui/CanvasDrawList.h"

namespace app {
namespace {

using content::ui::UiLooks;
using platform::ui::CanvasItem;

// The rectangle may overshoot the frame but not fall short: at 1280 wide, x = -10 with width 1300
// reaches 1290 and covers, while x = 0 with width 1279 does not. Any transparency disqualifies the
// item.
bool coversFrame(const CanvasItem& item, const platform::RenderFrame& frame) {
    const auto& r = item.rect;
    return item.color.a >= 1.0f && r.x <= 0 && r.y <= 0 && r.x + r.width >= static_cast<float>(frame.width) &&
           r.y + r.height >= static_cast<float>(frame.height);
}

}  // namespace

void UiCollector::collect(platform::Engine& engine, platform::RenderFrame& frame) {
    const float time = engine.clock().time();
    std::vector<CanvasItem>& items = items_;
    drawList_.buildAll(engine, items);
    staging_.stage(items, cues(engine, items), time, frame.width, frame.height);
    coversScreen_ = false;
    for (const CanvasItem& item : items)
        if (UiLooks::isBackdrop(item) && coversFrame(item, frame)) coversScreen_ = true;
    transitions_.apply(items, time, frame.height);
    feedback_.apply(items, time, frame.width, frame.height);
    // Everything below adds to frame.ui, so last frame's content has to go before the first draw.
    frame.ui.clear();
    // Over the level and under the HUD: a hit's red edge must not tint the counters.
    if (!coversScreen_) feedback_.drawUnder(frame.ui, time, frame.width, frame.height);
    // The list is expected to hold the background's items first; the first item of another panel
    // triggers the fading ones, once.
    bool fadedDrawn = false;
    for (const CanvasItem& item : items) {
        // Panels on their way out go just above the background, under every shown panel.
        if (!fadedDrawn && item.panel != content::names::kBackgroundPanel) {
            drawFading(time, frame);
            fadedDrawn = true;
        }
        if (!content::ui::LevelStaging::drawsItself(item)) UiLooks::draw(item, time, frame.ui);
    }
    // With an empty list or nothing but background, the loop never reached that point.
    if (!fadedDrawn) drawFading(time, frame);
    staging_.drawOver(items, time, frame.ui);
    feedback_.drawOverlay(frame.ui, time, frame.width, frame.height);
    if (!saving_) UiLooks::notice("Progress is not being saved", frame.width, frame.height, frame.ui);
}

// What the staging draws itself (the result's banner) it draws while it shows; fading out, the
// plain look must not stand in for it.
void UiCollector::drawFading(float time, platform::RenderFrame& frame) const {
    for (const CanvasItem& faded : transitions_.fadingOut())
        if (!content::ui::LevelStaging::drawsItself(faded)) UiLooks::draw(faded, time, frame.ui);
}

content::ui::StageCues UiCollector::cues(platform::Engine& engine, const std::vector<CanvasItem>& items) {
    content::ui::StageCues cues;
    cues.levelLive = engine.findByName(content::names::kMainCamera) != nullptr;
    cues.nextWater = [] {
        return content::environmentPalette(LevelEnvironment::SetIndex(Global::LEVEL_CURRENT())).fogColor;
    };
    // The HUD's words and bar, found once while it shows (the canvas outlives the levels).
    const bool hudShown = std::any_of(items.begin(), items.end(),
                                      [](const CanvasItem& i) { return i.panel == content::names::kHudPanel; });
    // The hierarchy is searched only until texts have been found; later frames reuse the
    // references.
    if (hudShown && hudTexts_.empty())
        if (platform::GameObject* hud = engine.findByName(content::names::kHudPanel)) {
            for (platform::ui::Text* text : hud->getComponentsInChildren<platform::ui::Text>())
                hudTexts_.push_back(text->self<platform::ui::Text>());
            for (platform::ui::Slider* bar : hud->getComponentsInChildren<platform::ui::Slider>())
                hudBars_.push_back(bar->self<platform::ui::Slider>());
        }
    // Both lookups capture this, so the cues must not outlive the collector. The first match by
    // name wins, and nullopt tells a missing element from an empty text or a bar at zero.
    cues.hudText = [this](const std::string& name) -> std::optional<std::string> {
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

}  // namespace app
