/*
 * Turns game events into short animations on the HUD. The cue methods only record a time, a number
 * or a launched flyer; each effect is then worked out from the time elapsed since, so no per-frame
 * step has to be accumulated. Once a frame, apply measures the HUD items, lands the flyers whose
 * time is up and reshapes the items in place. The two draw methods are const and read what apply
 * left behind, so it has to run before them for their places and badges to belong to the current
 * frame.
 */
#include "content/ui/UiFeedback.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "content/SceneNames.h"
#include "content/ui/UiLooks.h"
#include "content/ui/UiTextures.h"

namespace content::ui {
namespace {

using platform::ui::CanvasItem;
using platform::ui::PixelRect;

using names::kHudPanel;
constexpr float kShake = 0.35f;
constexpr float kBump = 0.3f;

float easeOut(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Cubic ease-out: quick at first, slow at the end. Half way in, t = 0.5 gives 1 - 0.125 =
    // 0.875.
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

void scaleAbout(CanvasItem& item, float cx, float cy, float scale) {
    // The point (cx, cy) stays fixed while the rest moves away from it: about 100, a scale of 1.2
    // takes x = 90, width 20 to x = 88, width 24.
    item.rect = {cx + (item.rect.x - cx) * scale, cy + (item.rect.y - cy) * scale, item.rect.width * scale,
                 item.rect.height * scale};
    // Words are sized by pixelSize rather than by their rectangle, so it has to scale too.
    item.pixelSize *= scale;
}

void scaleInPlace(CanvasItem& item, float scale) { scaleAbout(item, item.rect.centerX(), item.rect.centerY(), scale); }

}  // namespace

void UiFeedback::apply(std::vector<CanvasItem>& items, float time, int width, int height) {
    // Measuring comes first: done after shapeHud, the flyers' targets would shake and swell with
    // the items. It also sets the landing times that shapeHud turns into bumps in this same frame.
    locateHud(items, time, width);
    shapeHud(items, time, height);
    // The badges told since the last frame are the ones in force now.
    shownInForce_.swap(inForce_);
    // After the swap this holds the previous frame's badges; they must go before new cues are
    // added. Clearing keeps the reserved room.
    inForce_.clear();
}

// Where the counters are this frame, before the effects move them: the "+N"s fly to them.
void UiFeedback::locateHud(const std::vector<CanvasItem>& items, float time, int width) {
    // Only this flag is reset: the counter and timer rectangles keep their last place when no item
    // matches.
    hud_.shown = false;
    bool heartSeen = false;
    for (const CanvasItem& item : items) {
        if (item.panel != kHudPanel) continue;
        hud_.shown = true;
        if (item.objectName == names::kPerls && item.kind == CanvasItem::Kind::Text) hud_.counter = item.rect;
        if (item.objectName == names::kTimer && item.kind == CanvasItem::Kind::Text) hud_.timer = item.rect;
        if (item.sprite == "heart" && !heartSeen) {
            hud_.hearts = item.rect;  // the first shown heart
            heartSeen = true;
        }
    }
    // With no heart on show, heart flyers head for a point on the top edge, 85% of the way across.
    if (!heartSeen) hud_.hearts = {static_cast<float>(width) * 0.85f, 0, 0, 0};
    for (auto it = flyers_.begin(); it != flyers_.end();) {
        if (time < it->start + kFlight) {
            ++it;
            continue;
        }
        // The bump starts at the exact landing time, not at this frame's, so its phase does not
        // depend on the frame rate.
        if (it->kind == Flight::Pearl) hud_.bump = it->start + kFlight;
        if (it->kind == Flight::Heart) hud_.healed = it->start + kFlight;
        if (it->kind == Flight::Clock) hud_.timerBump = it->start + kFlight;
        it = flyers_.erase(it);
    }
}

void UiFeedback::launch(Flight kind, int amount, float x, float y, float time) {
    // When full, the flyer launched first gives way, and its landing bump is lost with it. The
    // list never outgrows its reserved room.
    if (flyers_.size() >= kMostFlyers) flyers_.erase(flyers_.begin());
    flyers_.push_back({kind, amount, time, x, y});
}

void UiFeedback::pearls(int count, int target, float x, float y, float time) {
    (void)target;
    // A count that goes back (a new level) only resets; a rise sends one "+1" a pearl, a little apart.
    const int gained = std::min(3, count - hud_.perls);
    for (int i = 0; i < gained; ++i) launch(Flight::Pearl, 1, x, y, time + 0.08f * static_cast<float>(i));
    hud_.perls = count;
    // This drops the flying hearts and clocks as well as the pearls.
    if (count == 0) flyers_.clear();
}

void UiFeedback::hit(float time) { hud_.hit = time; }

void UiFeedback::healed(int gained, float x, float y, float time) {
    if (gained > 0)
        launch(Flight::Heart, gained, x, y, time);
    else
        hud_.healed = time;  // nothing given back: the hearts still answer
}

void UiFeedback::timeBack(int seconds, float x, float y, float time) {
    if (seconds > 0)
        launch(Flight::Clock, seconds, x, y, time);
    else
        hud_.timerBump = time;
}

void UiFeedback::countdown(int secondsLeft, float time) {
    hud_.seconds = secondsLeft;
    // Each call restarts the beat, even with an unchanged number, so calling this every frame
    // would hold the pulse at its peak.
    hud_.secondsChanged = time;
}

void UiFeedback::powerUp(Badge kind, float shareLeft, float strength) {
    inForce_.push_back({kind, shareLeft, strength});
}

PixelRect UiFeedback::targetOf(Flight kind) const {
    switch (kind) {
        case Flight::Heart:
            return hud_.hearts;
        case Flight::Clock:
            return hud_.timer;
        case Flight::Pearl:
            break;
    }
    return hud_.counter;
}

void UiFeedback::shapeHud(std::vector<CanvasItem>& items, float time, int height) const {
    const float sinceHit = time - hud_.hit;
    // A sine of about 11 swings a second, fading linearly to nothing at kShake. At a height of
    // 1000 it starts from a 12 pixel reach, down to 6 after 0.175 s.
    const float shake = sinceHit < kShake
                            ? std::sin(sinceHit * 70.0f) * (1 - sinceHit / kShake) * static_cast<float>(height) * 0.012f
                            : 0.0f;
    const auto bumpOf = [time](float since0, float size) {
        const float since = time - since0;
        // Full size at the start, then linearly back to 1: with size 0.4 it gives 1.4, then 1.2
        // after 0.15 s, and 1 from 0.3 s on.
        return since >= 0 && since < kBump ? 1 + size * (1 - since / kBump) : 1.0f;
    };
    const float bump = bumpOf(hud_.bump, 0.4f);
    const float heal = bumpOf(hud_.healed, 0.45f);
    const float timerBump = bumpOf(hud_.timerBump, 0.4f);
    // The initial -1 fails the lower bound, so there is no warning before the first countdown
    // call.
    const bool warn = hud_.seconds >= 0 && hud_.seconds <= kWarnSeconds;
    // The last seconds: the timer grows and beats once a second.
    const float pulse = warn ? 1.3f + 0.3f * std::exp(-7.0f * (time - hud_.secondsChanged)) : 1.0f;
    for (CanvasItem& item : items) {
        if (item.panel != kHudPanel) continue;
        item.rect.x += shake;
        if (item.objectName == names::kPerls || item.objectName == names::kPerlsIcon) {
            scaleInPlace(item, bump);
            if (bump > 1 && item.kind == CanvasItem::Kind::Text) item.color = {1.0f, 0.85f, 0.35f, item.color.a};
        } else if (item.sprite == "heart") {
            scaleInPlace(item, heal);
        } else if (item.objectName == names::kTimer) {
            // Scaled about its left edge's middle, where it is anchored.
            scaleAbout(item, item.rect.x, item.rect.centerY(), pulse * timerBump);
            // The warning red wins over the green of time given back, though both scales still
            // multiply.
            if (warn)
                item.color = {1.0f, 0.32f, 0.28f, item.color.a};
            else if (timerBump > 1)
                item.color = {0.55f, 1.0f, 0.75f, item.color.a};
        }
    }
}

void UiFeedback::drawUnder(std::vector<platform::UiItem>& out, float time, int width, int height) const {
    if (!hud_.shown) return;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float sinceHit = (time - hud_.hit) / kHitFlash;
    // The square makes the flash drop fast: alpha 0.6 at the hit, 0.15 half way through.
    if (sinceHit >= 0 && sinceHit < 1)
        out.push_back(platform::uiImage(0, 0, w, h, UiTextures::edgeGlow(),
                                        {0.95f, 0.08f, 0.06f, 0.6f * (1 - sinceHit) * (1 - sinceHit)}));
    if (hud_.seconds >= 0 && hud_.seconds <= kWarnSeconds) {
        const float beat = std::exp(-4.0f * (time - hud_.secondsChanged));
        out.push_back(platform::uiImage(0, 0, w, h, UiTextures::edgeGlow(), {1.0f, 0.35f, 0.1f, 0.15f + 0.45f * beat}));
    }
}

void UiFeedback::drawOverlay(std::vector<platform::UiItem>& out, float time, int width, int height) const {
    (void)width;
    const float h = static_cast<float>(height);
    if (hud_.shown) drawBadges(out, h);
    for (const Flyer& flyer : flyers_) drawFlyer(flyer, time, h, out);
}

// Up first, then across to its counter: a quadratic curve through a point above the start.
void UiFeedback::drawFlyer(const Flyer& flyer, float time, float h, std::vector<platform::UiItem>& out) const {
    const float t = (time - flyer.start) / kFlight;
    // Pearls launched a little apart have start times still ahead, so t is negative until their
    // turn.
    if (t < 0 || t > 1) return;
    const PixelRect to = targetOf(flyer.kind);
    const float toX = to.centerX(), toY = to.centerY();
    const float cx = flyer.fromX + (toX - flyer.fromX) * 0.15f, cy = flyer.fromY - h * 0.28f;
    // Part eased, part linear, so the flyer leaves fast yet keeps moving to the end: t = 0.5 gives
    // 0.525 + 0.2 = 0.725, and t = 1 gives exactly 1.
    const float u = easeOut(t) * 0.6f + t * 0.4f;
    const float x = (1 - u) * (1 - u) * flyer.fromX + 2 * (1 - u) * u * cx + u * u * toX;
    const float y = (1 - u) * (1 - u) * flyer.fromY + 2 * (1 - u) * u * cy + u * u * toY;
    // Grows from 0.6 to 1.4 in the first 15% of the flight, then shrinks to 0.65 by landing; both
    // branches meet at 1.4.
    const float pop = t < 0.15f ? 0.6f + t / 0.15f * 0.8f : 1.4f - (t - 0.15f) / 0.85f * 0.75f;
    const float size = h * 0.07f * pop;
    const float alpha = t > 0.9f ? (1 - t) / 0.1f : 1.0f;
    const float outline = std::max(1.5f, size * 0.07f);
    const auto words = [&](const std::string& text, platform::Color4 colour) {
        UiLooks::text(text, x - size * 0.15f, y - size * 0.5f, size, colour, platform::UiTextAlign::Left, outline, out);
    };
    switch (flyer.kind) {
        case Flight::Pearl:
            UiLooks::pearl(x - size * 0.45f, y, size * 0.3f, alpha, out);
            words("+1", {1.0f, 0.88f, 0.35f, alpha});
            break;
        case Flight::Heart:
            words("+" + std::to_string(flyer.amount), {1.0f, 0.45f, 0.5f, alpha});
            break;
        case Flight::Clock:
            words("+" + std::to_string(flyer.amount) + " s", {0.55f, 1.0f, 0.75f, alpha});
            break;
    }
}

// Under the timer, one badge a power-up in force, with a ring of its time left; it blinks as the
// power-up's own look does before it ends.
void UiFeedback::drawBadges(std::vector<platform::UiItem>& out, float h) const {
    const float size = std::max(h * 0.085f, 34.0f);
    // The timer's rectangle was measured before the effects, so the badges stay still while it
    // shakes and pulses.
    float x = hud_.timer.x;
    const float y = hud_.timer.y + hud_.timer.height + size * 0.3f;
    for (const InForce& shown : shownInForce_) {
        UiLooks::powerUpRing(shown.kind == Badge::Star ? UiLooks::PowerUp::Star : UiLooks::PowerUp::Mask, x, y, size,
                             shown.shareLeft, shown.strength, out);
        x += size * 1.3f;
    }
}

}  // namespace content::ui
