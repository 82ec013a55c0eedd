/*
 * Turns a result, an alpha and the seconds since it appeared into UI items, listed back to front.
 * The moving rectangle is settled first, popped for a win or dropped for a loss, and the light,
 * ribbon, words, stars and sparkles are all laid out from it, so they move as one. Nothing is kept
 * between calls; the animation comes entirely from the elapsed time.
 */
#include "content/ui/ResultBanner.h"

#include <algorithm>
#include <cmath>

#include "content/Rng.h"
#include "content/ui/UiLooks.h"

namespace content::ui {
namespace {

using platform::Color4;
using platform::ui::PixelRect;
using Items = std::vector<platform::UiItem>;

constexpr int kSparkles = 22;
constexpr std::uint32_t kSparkleSeed = 0x57A125u;

// Alpha is left alone, so the darker tails and folds fade together with the band.
Color4 shade(Color4 c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
Color4 withAlpha(Color4 c, float a) { return {c.r, c.g, c.b, a}; }

// Fast at first, then slowing: 0.5 gives 0.875. The clamp lets callers pass elapsed time over
// duration and rest at 1 once it is over.
float easeOut(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

// Grows past its size and settles back: 0.6 -> 1.12 -> 1.
float popScale(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Both halves give 1.12 at t = 0.5, so there is no jump where they meet. At 0.25 the scale is
    // 0.6 + 0.52 * 0.875 = 1.055.
    return t < 0.5f ? 0.6f + 0.52f * easeOut(t * 2) : 1.12f - 0.12f * easeOut((t - 0.5f) * 2);
}

PixelRect scaled(const PixelRect& r, float s) {
    return {r.centerX() - r.width * s * 0.5f, r.centerY() - r.height * s * 0.5f, r.width * s, r.height * s};
}

void rect(float x, float y, float w, float h, Color4 c, float radius, Items& out) {
    out.push_back(platform::uiRect(x, y, w, h, c, radius));
}

// The ribbon: its two ends lower and behind, a darker fold where each meets the band, the band
// flat with a stitched line along both edges.
void ribbon(const PixelRect& r, Color4 fill, Items& out) {
    const float w = r.width, h = r.height, corner = h * 0.06f;
    const Color4 back = shade(fill, 0.68f), fold = shade(fill, 0.45f);
    for (const float side : {-1.0f, 1.0f}) {
        const float tailW = w * 0.2f;
        const float x = side < 0 ? r.x - w * 0.1f : r.x + w * 0.9f;
        const float y = r.y + h * 0.28f;
        rect(x, y, tailW, h * 0.78f, back, corner, out);
        // Reaches from 0.84 to 1.06 of the height, level with the tail's bottom. The band is drawn
        // later and covers all but the lowest 0.06, which is the part seen as the fold.
        rect(side < 0 ? r.x : r.x + w * 0.9f, r.y + h * 0.84f, w * 0.1f, h * 0.22f, fold, corner, out);
    }
    rect(r.x, r.y, w, h, fill, corner, out);
    const Color4 stitch{1.0f, 0.97f, 0.85f, 0.55f * fill.a};
    for (const float at : {0.09f, 0.88f})
        rect(r.x + w * 0.03f, r.y + h * at, w * 0.94f, std::max(1.0f, h * 0.025f), stitch, 0, out);
}

// A soft round light behind the banner: many faint discs, so no single edge shows.
void glow(float cx, float cy, float radius, Color4 color, Items& out) {
    // Radii shrink from 1 to 0.175 of the full one, so all 16 discs overlap only near the middle.
    // With ordinary blending, 0.028 each builds up to about 0.37 there and thins out towards the
    // rim.
    for (int i = 0; i < 16; ++i) {
        const float f = 1.0f - 0.055f * static_cast<float>(i);
        rect(cx - radius * f, cy - radius * f, 2 * radius * f, 2 * radius * f, withAlpha(color, color.a * 0.028f),
             radius * f, out);
    }
}

// Sparkles thrown out from behind the banner, slowing and twinkling as they fade.
void sparkles(const PixelRect& r, float since, float alpha, Items& out) {
    const float t = since / ResultBanner::kBurst;
    if (t <= 0 || t >= 1) return;
    // Seeding afresh on each call gives every sparkle the same angle, reach and size in each
    // frame, so only the time moves it.
    Rng rng(kSparkleSeed);
    for (int i = 0; i < kSparkles; ++i) {
        const float angle = rng.range(0, 6.2832f), reach = rng.range(0.55f, 1.0f), size = rng.range(0.08f, 0.16f);
        const float twinkle = rng.range(0, 6.2832f);
        const float out01 = easeOut(t);
        const float x = r.centerX() + std::cos(angle) * r.width * 0.75f * reach * out01;
        const float y = r.centerY() + std::sin(angle) * r.height * 1.7f * reach * out01 - r.height * 0.3f * t * t;
        // The sine swings the second factor between 0.2 and 1, so a sparkle dims but never blinks
        // out before the flight ends.
        const float fade = (1 - t) * (0.6f + 0.4f * std::sin(twinkle + since * 18.0f));
        const float s = r.height * size;
        const Color4 gold{1.0f, 0.9f, 0.45f, alpha * fade};
        if (i % 2 == 0) {
            UiLooks::text("\u2605", x, y - s, s * 2.0f, gold, platform::UiTextAlign::Center, 0, out);
        } else {
            rect(x - s, y - s, 2 * s, 2 * s, withAlpha(gold, gold.a * 0.25f), s, out);
            rect(x - s * 0.4f, y - s * 0.4f, s * 0.8f, s * 0.8f, {1, 1, 0.9f, gold.a}, s * 0.4f, out);
        }
    }
}

}  // namespace

void ResultBanner::draw(const PixelRect& rect, bool won, float alpha, float since, Items& out) {
    if (alpha <= 0) return;
    PixelRect r = rect;
    if (won) {
        r = scaled(rect, popScale(since / kPop));
        const float breathe = 0.85f + 0.15f * std::sin(since * 3.0f);
        glow(r.centerX(), r.centerY(), r.width * 0.55f, {1.0f, 0.85f, 0.35f, alpha * breathe}, out);
    } else {
        // Starts 0.35 of the height too high and drops into place: for a height of 100, 35 above
        // at first and about 4.4 above after 0.3 seconds.
        r.y -= (1 - easeOut(since / kSink)) * rect.height * 0.35f;
    }
    const Color4 fill = won ? Color4{0.95f, 0.6f, 0.05f, alpha} : Color4{0.55f, 0.3f, 0.38f, alpha};
    ribbon(r, fill, out);
    const float size = r.height * 0.46f;
    UiLooks::text(won ? "You win!" : "You lose", r.centerX(), r.centerY() - size * 0.55f, size,
                  won ? Color4{1, 1, 1, alpha} : Color4{0.95f, 0.9f, 0.92f, alpha}, platform::UiTextAlign::Center,
                  std::max(2.0f, size * 0.05f), out);
    if (!won) return;
    for (const float side : {-1.0f, 1.0f})
        UiLooks::text("\u2605", r.centerX() + side * r.width * 0.39f, r.centerY() - r.height * 0.25f, r.height * 0.44f,
                      {1.0f, 0.97f, 0.8f, alpha}, platform::UiTextAlign::Center, 2, out);
    sparkles(r, since, alpha, out);
}

}  // namespace content::ui
