#include "content/ui/UiFeedback.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "content/ui/UiLooks.h"
#include "content/ui/UiTextures.h"

namespace content::ui {
namespace {

using platform::ui::CanvasItem;
using platform::ui::PixelRect;

constexpr const char* kHudPanel = "gameInterface";
constexpr float kShake = 0.35f;
constexpr float kBump = 0.3f;

float easeOut(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

void scaleAbout(CanvasItem& item, float cx, float cy, float scale) {
    item.rect = {cx + (item.rect.x - cx) * scale, cy + (item.rect.y - cy) * scale, item.rect.width * scale,
                 item.rect.height * scale};
    item.pixelSize *= scale;
}

void scaleInPlace(CanvasItem& item, float scale) { scaleAbout(item, item.rect.centerX(), item.rect.centerY(), scale); }

// "12/30" -> 12; "" or no digits -> -1.
int leadingNumber(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && !std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    if (at == text.size()) return -1;
    return std::atoi(text.c_str() + at);
}

// "01:05" -> 65.
int countdownSeconds(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return leadingNumber(text);
    return leadingNumber(text.substr(0, colon)) * 60 + leadingNumber(text.substr(colon + 1));
}

}  // namespace

void UiFeedback::apply(std::vector<CanvasItem>& items, float time, int width, int height) {
    watchHud(items, time, width, height);
    shapeHud(items, time, height);
}

void UiFeedback::watchHud(const std::vector<CanvasItem>& items, float time, int width, int height) {
    int perls = -1, health = 0, seconds = -1;
    bool hudShown = false;
    PixelRect counter{static_cast<float>(width) * 0.5f, 0, 0, 0};
    for (const CanvasItem& item : items) {
        if (item.panel != kHudPanel) continue;
        hudShown = true;
        if (item.sprite == "heart") ++health;
        if (item.kind != CanvasItem::Kind::Text) continue;
        if (item.objectName == "Perls") {
            perls = leadingNumber(item.text);
            counter = item.rect;
        } else if (item.objectName == "HealthNumber") {
            health += std::max(0, leadingNumber(item.text));
        } else if (item.objectName == "Timer") {
            seconds = countdownSeconds(item.text);
        }
    }
    for (auto it = flyers_.begin(); it != flyers_.end();) {
        if (time < it->start + kFlight) {
            ++it;
            continue;
        }
        hud_.bump = it->start + kFlight;
        it = flyers_.erase(it);
    }
    if (!hudShown) {
        hud_.seen = false;
        return;
    }
    if (hud_.seen) {
        const int gained = std::min(3, perls - hud_.perls);
        for (int i = 0; i < gained; ++i)
            flyers_.push_back({time + 0.08f * static_cast<float>(i), static_cast<float>(width) * 0.5f,
                               static_cast<float>(height) * 0.5f, counter.centerX(), counter.centerY()});
        if (health < hud_.health) hud_.hit = time;
        if (health > hud_.health) hud_.healed = time;
    }
    if (seconds != hud_.seconds) hud_.secondsChanged = time;
    hud_.seen = true;
    hud_.perls = perls;
    hud_.health = health;
    hud_.seconds = seconds;
}

void UiFeedback::shapeHud(std::vector<CanvasItem>& items, float time, int height) const {
    const float sinceHit = time - hud_.hit;
    const float shake = sinceHit < kShake
                            ? std::sin(sinceHit * 70.0f) * (1 - sinceHit / kShake) * static_cast<float>(height) * 0.012f
                            : 0.0f;
    const float sinceBump = time - hud_.bump;
    const float bump = sinceBump >= 0 && sinceBump < kBump ? 1 + 0.4f * (1 - sinceBump / kBump) : 1.0f;
    const float sinceHeal = time - hud_.healed;
    const float heal = sinceHeal < kBump ? 1 + 0.35f * (1 - sinceHeal / kBump) : 1.0f;
    const bool warn = hud_.seconds >= 0 && hud_.seconds <= kWarnSeconds;
    const float pulse = 1 + 0.35f * std::exp(-7.0f * (time - hud_.secondsChanged));
    for (CanvasItem& item : items) {
        if (item.panel != kHudPanel) continue;
        item.rect.x += shake;
        if (item.objectName == "Perls" || item.objectName == "PerlsIcon") {
            scaleInPlace(item, bump);
            if (bump > 1 && item.kind == CanvasItem::Kind::Text) item.color = {1.0f, 0.85f, 0.35f, item.color.a};
        } else if (item.sprite == "heart") {
            scaleInPlace(item, heal);
        } else if (warn && item.objectName == "Timer") {
            // Scaled about its left edge's middle, where it is anchored.
            scaleAbout(item, item.rect.x, item.rect.centerY(), pulse);
            item.color = {1.0f, 0.32f, 0.28f, item.color.a};
        }
    }
}

void UiFeedback::drawOverlay(std::vector<platform::UiItem>& out, float time, int width, int height) const {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    for (const Flyer& flyer : flyers_) {
        const float t = (time - flyer.start) / kFlight;
        if (t < 0 || t > 1) continue;
        // Up first, then across to the counter: a quadratic curve through a point above the start.
        const float cx = flyer.fromX + (flyer.toX - flyer.fromX) * 0.15f, cy = flyer.fromY - h * 0.28f;
        const float u = easeOut(t) * 0.6f + t * 0.4f;
        const float x = (1 - u) * (1 - u) * flyer.fromX + 2 * (1 - u) * u * cx + u * u * flyer.toX;
        const float y = (1 - u) * (1 - u) * flyer.fromY + 2 * (1 - u) * u * cy + u * u * flyer.toY;
        const float pop = t < 0.15f ? 0.6f + t / 0.15f * 0.8f : 1.4f - (t - 0.15f) / 0.85f * 0.75f;
        const float size = h * 0.07f * pop;
        const float alpha = t > 0.9f ? (1 - t) / 0.1f : 1.0f;
        UiLooks::pearl(x - size * 0.45f, y, size * 0.3f, alpha, out);
        UiLooks::text("+1", x - size * 0.15f, y - size * 0.5f, size, {1.0f, 0.88f, 0.35f, alpha}, platform::UiTextAlign::Left,
                      std::max(1.5f, size * 0.07f), out);
    }
    const float sinceHit = (time - hud_.hit) / kHitFlash;
    if (sinceHit >= 0 && sinceHit < 1)
        out.push_back(platform::uiImage(0, 0, w, h, UiTextures::edgeGlow(), {0.95f, 0.08f, 0.06f, 0.8f * (1 - sinceHit)}));
}

}  // namespace content::ui
