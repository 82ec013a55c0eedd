#include "content/ui/PanelTransitions.h"

#include <algorithm>
#include <set>

#include "content/SceneNames.h"

namespace content::ui {
namespace {

using platform::ui::CanvasItem;

float easeOut(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

}  // namespace

void PanelTransitions::apply(std::vector<CanvasItem>& items, float time, int height) {
    // The panels shown, changed only where they changed: a steady frame allocates nothing.
    std::set<std::string>& shown = shown_;
    const auto counts = [](const CanvasItem& item) {
        return !item.panel.empty() && item.panel != names::kBackgroundPanel;
    };
    std::erase_if(shown, [&](const std::string& panel) {
        return std::none_of(items.begin(), items.end(),
                            [&](const CanvasItem& i) { return counts(i) && i.panel == panel; });
    });
    for (const CanvasItem& item : items)
        if (counts(item) && !shown.contains(item.panel)) shown.insert(item.panel);
    const bool levelStarts = shown.count(names::kHudPanel) && !shownSince_.count(names::kHudPanel);
    bool swapped = false;
    for (auto it = shownSince_.begin(); it != shownSince_.end();) {
        if (shown.count(it->first)) {
            ++it;
            continue;
        }
        goneSince_[it->first] = time;
        swapped = true;
        if (!levelStarts)
            for (const CanvasItem& item : last_)
                if (item.panel == it->first) ghosts_.push_back(item);
        it = shownSince_.erase(it);
    }
    // A screen that takes another's place comes in once the other is gone: two lists' titles
    // and buttons blended over each other read as neither.
    const float start = swapped && !levelStarts ? time + kFadeOut : time;
    for (const std::string& panel : shown)
        if (shownSince_.emplace(panel, start).second) goneSince_.erase(panel);
    if (levelStarts) ghosts_.clear();
    // The items of a panel on its way out keep their last look, fading to nothing.
    std::erase_if(ghosts_, [&](const CanvasItem& item) {
        const auto gone = goneSince_.find(item.panel);
        return gone == goneSince_.end() || time - gone->second >= kFadeOut;
    });
    fading_ = ghosts_;
    for (CanvasItem& item : fading_) item.color.a *= 1 - (time - goneSince_[item.panel]) / kFadeOut;
    // A new panel rises into place as it fades in.
    for (CanvasItem& item : items) {
        const auto since = shownSince_.find(item.panel);
        if (since == shownSince_.end()) continue;
        const float in = easeOut((time - since->second) / kFadeIn);
        item.color.a *= in;
        item.rect.y += (1 - in) * static_cast<float>(height) * 0.03f;
    }
    last_ = items;
}

}  // namespace content::ui
