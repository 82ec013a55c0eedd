#include "content/ui/LevelStaging.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "content/SceneNames.h"
#include "content/ui/ResultBanner.h"
#include "content/ui/UiLooks.h"

namespace content::ui {
namespace {

using names::kBackgroundPanel;
using names::kHudPanel;
using names::kPreloaderPanel;
using names::kResultPanel;
using platform::ui::CanvasItem;

constexpr float kLoadingFadeIn = 0.25f;

// The result's counters that count up, the time left a little after the pearls.
struct Counter {
    const char* objectName;
    float delay;
};
constexpr Counter kCounters[] = {{names::kResultPerls, 0.1f}, {names::kResultTime, 0.35f}};

float easeOut(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Makes shown the panels of items, changing only what changed: a frame that shows the panels the
// last one did allocates nothing.
void keepPanelsOf(const std::vector<CanvasItem>& items, std::set<std::string>& shown) {
    std::erase_if(shown, [&](const std::string& panel) {
        return std::none_of(items.begin(), items.end(), [&](const CanvasItem& i) { return i.panel == panel; });
    });
    for (const CanvasItem& item : items)
        if (!item.panel.empty() && !shown.contains(item.panel)) shown.insert(item.panel);
}

CanvasItem fullScreen(int width, int height, platform::Vector3 colour, float alpha) {
    CanvasItem item;
    item.rect = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    item.color = {colour.x, colour.y, colour.z, alpha};
    item.objectName = "StageVeil";
    return item;
}

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The first number in text (or its first "mm:ss"), shown at share of its value: "Pearls 12/30"
// at a half is "Pearls 6/30". Longer runs of digits than an int holds are left as they are.
std::string countedUp(const std::string& text, float share) {
    const std::size_t first = text.find_first_of("0123456789");
    if (first == std::string::npos) return text;
    const auto runEnd = [&](std::size_t from) {
        while (from < text.size() && isDigit(text[from])) ++from;
        return from;
    };
    const std::size_t end = runEnd(first);
    if (end - first > 6) return text;
    const int value = std::stoi(text.substr(first, end - first));
    char shown[32];
    std::size_t replaced = end;
    if (end + 1 < text.size() && text[end] == ':' && isDigit(text[end + 1])) {
        replaced = runEnd(end + 1);
        if (replaced - end > 3) return text;
        const int total = value * 60 + std::stoi(text.substr(end + 1, replaced - end - 1));
        const int now = static_cast<int>(static_cast<float>(total) * share + 0.5f);
        std::snprintf(shown, sizeof shown, "%02d:%02d", now / 60, now % 60);
    } else {
        std::snprintf(shown, sizeof shown, "%d", static_cast<int>(static_cast<float>(value) * share + 0.5f));
    }
    return text.substr(0, first) + shown + text.substr(replaced);
}

}  // namespace

bool LevelStaging::drawsItself(const CanvasItem& item) { return item.sprite == "victory" || item.sprite == "defeat"; }

void LevelStaging::stage(std::vector<CanvasItem>& items, const StageCues& cues, float time, int width, int height) {
    keepPanelsOf(items, shown_);
    const std::set<std::string>& shown = shown_;
    const auto appeared = [&](const char* panel) { return shown.count(panel) && !shownBefore_.count(panel); };
    if (appeared(kPreloaderPanel)) {
        entryAt_ = time;
        levelAt_ = -1;
        if (cues.nextWater) water_ = cues.nextWater();
    }
    if (appeared(kHudPanel) && entryAt_ >= 0 && levelAt_ < 0) levelAt_ = time;
    if (appeared(kResultPanel)) {
        resultAt_ = time;
        won_ = std::any_of(items.begin(), items.end(), [](const CanvasItem& i) { return i.sprite == "victory"; });
        resultOverLevel_ = cues.levelLive && shownBefore_.count(kHudPanel);
        bannerAt_ = resultOverLevel_ ? -1 : time;
        dim_ = 0;
    }
    // The level stays behind the result, and behind the loading that follows it; the other
    // screens have the menu's sea.
    if (shown.count(kResultPanel))
        behindLevel_ = resultOverLevel_;
    else if (!shown.count(kPreloaderPanel))
        behindLevel_ = false;
    if (!cues.levelLive) behindLevel_ = false;
    if (shown.count(kHudPanel)) {
        // Copied over the last look, so the texts keep their room.
        std::size_t kept = 0;
        for (const CanvasItem& item : items) {
            if (item.panel != kHudPanel) continue;
            if (kept < hud_.size())
                hud_[kept] = item;
            else
                hud_.push_back(item);
            ++kept;
        }
        hud_.resize(kept);
    }

    holding_ = false;
    if (shown.count(kResultPanel)) stageResult(items, cues, time);
    if (behindLevel_)
        for (CanvasItem& item : items)
            if (UiLooks::isBackdrop(item)) {
                item.sprite = "shade";
                item.color = {0.01f, 0.05f, 0.1f, dim_};
            }
    stageEntry(items, time, width, height);
    shownBefore_ = shown;
}

void LevelStaging::stageResult(std::vector<CanvasItem>& items, const StageCues& cues, float time) {
    if (!resultOverLevel_) return;
    const float after = time - resultAt_ - (won_ ? kWinHold : kLossHold);
    if (after < 0) {
        // Not yet: the level as it ended, with its HUD, undimmed.
        holding_ = true;
        std::erase_if(items, [](const CanvasItem& i) { return i.panel == kResultPanel || UiLooks::isBackdrop(i); });
        holdHud(items, cues);
        return;
    }
    if (bannerAt_ < 0) bannerAt_ = time;
    dim_ = (won_ ? kWinDim : kLossDim) * easeOut(after / kDimIn);
    if (!won_) return;  // a loss just says how it went
    for (CanvasItem& item : items)
        for (const Counter& counter : kCounters)
            if (item.objectName == counter.objectName && item.kind == CanvasItem::Kind::Text)
                item.text = countedUp(item.text, easeOut((after - counter.delay) / kCountUp));
}

void LevelStaging::holdHud(std::vector<CanvasItem>& items, const StageCues& cues) const {
    for (CanvasItem item : hud_) {
        if (item.kind == CanvasItem::Kind::Text && cues.hudText)
            if (const auto text = cues.hudText(item.objectName)) item.text = *text;
        if (item.sprite == "slider_fill" && cues.hudShare)
            if (const auto share = cues.hudShare(item.objectName)) {
                const auto track = std::find_if(hud_.begin(), hud_.end(), [&](const CanvasItem& i) {
                    return i.sprite == "slider_track" && i.objectName == item.objectName;
                });
                if (track != hud_.end()) item.rect.width = track->rect.width * std::clamp(*share, 0.0f, 1.0f);
            }
        items.push_back(std::move(item));
    }
}

void LevelStaging::stageEntry(std::vector<CanvasItem>& items, float time, int width, int height) {
    if (entryAt_ < 0) return;
    const float alpha = veil(time);
    if (levelAt_ < 0) {
        // The loading screen shows on the water's colour, and only once the load takes a while.
        const float loading = easeOut((time - entryAt_ - kLoadingShows) / kLoadingFadeIn);
        if (loading <= 0) std::erase_if(items, [](const CanvasItem& i) { return i.panel == kPreloaderPanel; });
        for (CanvasItem& item : items)
            if (item.panel == kPreloaderPanel) item.color.a *= loading;
        // Over what lies behind the screens and the screen going, under the loading screen.
        const auto behind =
            std::find_if(items.begin(), items.end(), [](const CanvasItem& i) { return i.panel != kBackgroundPanel; });
        items.insert(behind, fullScreen(width, height, water_, alpha));
        return;
    }
    if (alpha <= 0) {
        entryAt_ = levelAt_ = -1;
        return;
    }
    items.push_back(fullScreen(width, height, water_, alpha));  // over the level and its HUD alike
}

float LevelStaging::veil(float time) const {
    if (levelAt_ < 0) return easeOut((time - entryAt_) / kVeilIn);
    return 1 - smooth((time - levelAt_ - kVeilHold) / kVeilOut);
}

void LevelStaging::drawOver(const std::vector<CanvasItem>& items, float time,
                            std::vector<platform::UiItem>& out) const {
    for (const CanvasItem& item : items)
        if (drawsItself(item))
            ResultBanner::draw(item.rect, item.sprite == "victory", item.color.a, std::max(0.0f, time - bannerAt_),
                               out);
}

}  // namespace content::ui
