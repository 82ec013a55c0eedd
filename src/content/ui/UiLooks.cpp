#include "content/ui/UiLooks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "content/EnvironmentLook.h"
#include "content/SceneNames.h"
#include "content/ui/UiTextures.h"

namespace content::ui {
namespace {

using platform::Color4;
using platform::UiItem;
using platform::ui::CanvasItem;
using platform::ui::PixelRect;
using Items = std::vector<UiItem>;

const Color4 kInk{0.02f, 0.08f, 0.16f, 1};  // outlines and shadows: the deep sea's colour
const Color4 kGold{1.0f, 0.78f, 0.22f, 1};

Color4 shade(Color4 c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
Color4 rgb(platform::Vector3 c, float a) { return {c.x, c.y, c.z, a}; }
Color4 mixed(Color4 a, Color4 b, float t) { return a + (b - a) * t; }
Color4 withAlpha(Color4 c, float a) { return {c.r, c.g, c.b, a}; }

void rect(const PixelRect& r, Color4 color, float radius, Items& out) {
    out.push_back(platform::uiRect(r.x, r.y, r.width, r.height, color, radius));
}

PixelRect square(const PixelRect& r) {
    const float s = std::min(r.width, r.height);
    return {r.x + (r.width - s) / 2, r.y + (r.height - s) / 2, s, s};
}

// Everything but the full-screen pictures is drawn untextured, so that a whole screen of buttons
// and words goes in one or two draw calls (a texture change starts a new one).

// A shine over the upper part of a face: two pale bands, the upper one doubled, read as a gradient.
void shineBand(const PixelRect& r, float alpha, float radius, Items& out) {
    rect(r, {1, 1, 1, alpha * 0.5f}, radius, out);
    rect({r.x + r.width * 0.02f, r.y, r.width * 0.96f, r.height * 0.5f}, {1, 1, 1, alpha * 0.5f}, radius * 0.8f, out);
}

// A soft round glow: concentric discs, brightest in the middle.
void halo(float cx, float cy, float r, Color4 color, Items& out) {
    for (float f : {1.0f, 0.88f, 0.76f, 0.65f, 0.55f, 0.46f})
        out.push_back(
            platform::uiRect(cx - r * f, cy - r * f, 2 * r * f, 2 * r * f, withAlpha(color, color.a * 0.16f), r * f));
}

// A raised face: a soft shadow, a darker rim under it, the face, a shine on its upper half. Pushed
// in, it sinks onto its rim, a shade darker.
void raised(const PixelRect& r, Color4 face, float radius, Items& out, float shine = 0.3f, bool pushed = false) {
    if (pushed) {
        const PixelRect sunk{r.x, r.y + r.height * 0.05f, r.width, r.height};
        rect({sunk.x, sunk.y + r.height * 0.03f, r.width, r.height}, shade(face, 0.5f), radius, out);
        rect(sunk, shade(face, 0.85f), radius, out);
        return;
    }
    const float drop = r.height * 0.07f;
    rect({r.x, r.y + drop * 1.8f, r.width, r.height}, {0, 0, 0, 0.22f * face.a}, radius, out);
    rect({r.x, r.y + drop, r.width, r.height}, shade(face, 0.55f), radius, out);
    rect(r, face, radius, out);
    if (shine > 0)
        shineBand({r.x + r.width * 0.05f, r.y + r.height * 0.06f, r.width * 0.9f, r.height * 0.5f}, shine * face.a,
                  radius * 0.8f, out);
}

// A symbol (heart, star, cross): the plain face has them, the display face does not.
void glyph(const char* text, float cx, float cy, float size, Color4 color, Items& out, float outline = 0) {
    UiLooks::text(text, cx, cy - size * 0.55f, size, color, platform::UiTextAlign::Center, outline, out, false);
}

// A padlock drawn from rectangles, inside the item's rectangle.
void lock(const CanvasItem& item, Items& out) {
    const PixelRect q = square(item.rect);
    const float s = q.width, x = q.x, y = q.y;
    const Color4 metal = Color4{0.96f, 0.86f, 0.55f, 1} * item.color;
    const Color4 dark{0.25f, 0.18f, 0.05f, 0.7f * item.color.a};
    out.push_back(platform::uiRect(x + s * 0.25f, y + s * 0.08f, s * 0.5f, s * 0.5f, metal, s * 0.25f));
    out.push_back(platform::uiRect(x + s * 0.36f, y + s * 0.2f, s * 0.28f, s * 0.38f, dark, s * 0.14f));
    out.push_back(platform::uiRect(x + s * 0.15f, y + s * 0.46f, s * 0.7f, s * 0.5f, shade(metal, 0.6f), s * 0.1f));
    out.push_back(platform::uiRect(x + s * 0.15f, y + s * 0.42f, s * 0.7f, s * 0.5f, metal, s * 0.1f));
    out.push_back(platform::uiRect(x + s * 0.46f, y + s * 0.56f, s * 0.08f, s * 0.2f, dark, s * 0.04f));
}

// A loudspeaker on a round button, with waves when sound is on and a cross when muted.
void speaker(const CanvasItem& item, Items& out, bool on) {
    const PixelRect q = square(item.rect);
    const float s = q.width, x = q.x, y = q.y;
    raised(q, item.color, s * 0.5f, out, 0);
    out.push_back(
        platform::uiRect(x + s * 0.2f, y + s * 0.06f, s * 0.6f, s * 0.36f, {1, 1, 1, 0.16f * item.color.a}, s * 0.18f));
    const Color4 white{1, 1, 1, item.color.a};
    out.push_back(platform::uiRect(x + s * 0.2f, y + s * 0.38f, s * 0.16f, s * 0.24f, white));
    out.push_back(platform::uiRect(x + s * 0.34f, y + s * 0.26f, s * 0.14f, s * 0.48f, white, s * 0.03f));
    if (on) {
        out.push_back(platform::uiRect(x + s * 0.56f, y + s * 0.4f, s * 0.06f, s * 0.2f, white, s * 0.03f));
        out.push_back(platform::uiRect(x + s * 0.68f, y + s * 0.3f, s * 0.06f, s * 0.4f, white, s * 0.03f));
    } else {
        glyph("\u2715", x + s * 0.68f, y + s * 0.5f, s * 0.36f, white, out);
    }
}

// A heart: DejaVu Sans has the glyph, drawn in the image's colour with a dark rim.
void heart(const CanvasItem& item, Items& out) {
    const float size = std::min(item.rect.width, item.rect.height) * 1.15f;
    glyph("\u2665", item.rect.centerX(), item.rect.centerY(), size, item.color, out, std::max(1.5f, size * 0.05f));
}

// The chapter and level buttons say what they are: done (a star), the one to play now (warm and
// breathing), locked (dim slate; the lock is its own item).
void listButton(const CanvasItem& item, float time, Items& out) {
    const PixelRect& r = item.rect;
    const float radius = std::min(r.width, r.height) * 0.22f;
    if (item.sprite == "list_locked") {
        raised(r, Color4{0.24f, 0.32f, 0.42f, 0.8f * item.color.a}, radius, out, 0.08f);
        return;
    }
    if (item.sprite == "list_current") {
        const float breath = 0.5f + 0.5f * std::sin(time * 4.0f);
        halo(r.centerX(), r.centerY(), r.width * (0.75f + 0.08f * breath),
             withAlpha(kGold, (0.45f + 0.3f * breath) * item.color.a), out);
        raised(r, Color4{1.0f, 0.6f, 0.16f, item.color.a}, radius, out, 0.3f, item.pressed);
        return;
    }
    raised(r, item.color, radius, out, 0.3f, item.pressed);
    const float s = r.width * 0.28f;
    // A square: top left, across from where a lock would be, clear of the number and the place
    // strip. A card (its picture across the top): bottom right.
    const bool card = r.height > r.width * 1.1f;
    const float sx = card ? r.x + r.width - s * 0.75f : r.x + s * 0.55f;
    const float sy = card ? r.y + r.height - s * 0.7f : r.y + s * 0.5f;
    glyph("\u2605", sx, sy, s, withAlpha(kGold, item.color.a), out, 1.5f);
}

// The button to press: warm, with a glow that swells and fades about once a second, inviting.
void primaryButton(const CanvasItem& item, float time, Items& out) {
    const PixelRect& r = item.rect;
    const float beat = 0.5f + 0.5f * std::sin(time * 3.2f);
    const float radius = std::min(r.width, r.height) * 0.22f;
    // Three rims, each wider and fainter: a soft glow rather than a frame.
    for (const float layer : {1.0f, 0.66f, 0.33f}) {
        const float grow = r.height * (0.04f + 0.12f * beat) * layer;
        rect({r.x - grow, r.y - grow, r.width + 2 * grow, r.height + 2 * grow},
             withAlpha(kGold, (0.1f + 0.1f * beat) * item.color.a), radius + grow, out);
    }
    raised(r, item.color, radius, out, 0.32f + 0.1f * beat, item.pressed);
}

// A button that is there but not the one to press: a clear glassy face with a pale rim.
void secondaryButton(const CanvasItem& item, Items& out) {
    const PixelRect& r = item.rect;
    const float radius = std::min(r.width, r.height) * 0.22f;
    rect({r.x, r.y + r.height * 0.08f, r.width, r.height}, {0, 0, 0, 0.16f * item.color.a}, radius, out);
    rect({r.x - 2, r.y - 2, r.width + 4, r.height + 4}, {0.8f, 0.95f, 1.0f, 0.7f * item.color.a}, radius + 2, out);
    rect(r, {0.03f, 0.2f, 0.32f, (item.pressed ? 0.9f : 0.72f) * item.color.a}, radius, out);
    shineBand({r.x + r.width * 0.05f, r.y + r.height * 0.06f, r.width * 0.9f, r.height * 0.42f}, 0.12f * item.color.a,
              radius * 0.8f, out);
}

// A little picture of a place: its water from the surface light down to the depths, its floor,
// the shapes it is known by in silhouette and a pearl glowing in its accent colour. A thin strip
// shows the water, the floor and the pearl only.
void placePicture(const CanvasItem& item, int index, Items& out) {
    const content::EnvironmentLook& look = content::environmentPalette(index);
    if (!look.skybox) return;
    const PixelRect& r = item.rect;
    const float a = item.color.a;
    const Color4 top = rgb(look.skybox->top, a), horizon = rgb(look.skybox->horizon, a),
                 deep = rgb(look.skybox->bottom, a);
    const Color4 floor = mixed(mixed(horizon, Color4{0.86f, 0.8f, 0.62f, a}, 0.55f), deep, index == 2 ? 0.6f : 0.15f);
    const Color4 silhouette = mixed(deep, horizon, 0.25f);
    const float radius = std::min(r.width, r.height) * (r.height < r.width * 0.3f ? 0.5f : 0.16f);
    rect(r, horizon, radius, out);
    rect({r.x, r.y, r.width, r.height * 0.45f}, mixed(top, horizon, 0.3f), radius, out);
    rect({r.x + r.width * 0.05f, r.y + r.height * 0.04f, r.width * 0.9f, r.height * 0.22f}, mixed(top, horizon, 0.0f),
         radius, out);
    const float ground = r.y + r.height * 0.72f;
    rect({r.x, ground, r.width, r.y + r.height - ground}, floor, radius, out);
    const Color4 glow = rgb(look.pearlGlow, a);
    if (r.height < r.width * 0.3f) {
        const float s = r.height * 0.9f;
        out.push_back(platform::uiRect(r.x + r.width - s * 1.2f, r.centerY() - s * 0.5f, s, s, glow, s * 0.5f));
        return;
    }
    const float w = r.width, h = r.height, x = r.x;
    const auto blob = [&](float cx, float bottom, float bw, float bh, float round) {
        out.push_back(platform::uiRect(x + w * cx - w * bw * 0.5f, bottom - h * bh, w * bw, h * bh, silhouette,
                                       std::min(w * bw, h * bh) * round));
    };
    switch (index % content::environmentCount) {
        case 0:  // tall kelp
            for (const float cx : {0.16f, 0.26f, 0.78f, 0.88f})
                blob(cx, ground + h * 0.04f, 0.06f, 0.6f + 0.12f * std::sin(cx * 9), 0.5f);
            break;
        case 1:  // round corals
            blob(0.2f, ground + h * 0.04f, 0.26f, 0.3f, 0.5f);
            blob(0.8f, ground + h * 0.04f, 0.2f, 0.38f, 0.5f);
            blob(0.66f, ground + h * 0.04f, 0.14f, 0.2f, 0.5f);
            break;
        case 2:  // a vent with its warm mouth
            blob(0.3f, ground + h * 0.04f, 0.34f, 0.16f, 0.3f);
            blob(0.3f, ground - h * 0.1f, 0.22f, 0.16f, 0.3f);
            blob(0.3f, ground - h * 0.24f, 0.12f, 0.12f, 0.3f);
            out.push_back(platform::uiRect(x + w * 0.26f, ground - h * 0.4f, w * 0.08f, h * 0.06f,
                                           Color4{1.0f, 0.55f, 0.25f, 0.8f * a}, h * 0.03f));
            break;
        case 3:  // shells half sunk
            for (const float cx : {0.18f, 0.42f, 0.84f}) blob(cx, ground + h * 0.06f, 0.18f, 0.14f, 0.5f);
            break;
        default:  // boulders
            blob(0.22f, ground + h * 0.05f, 0.34f, 0.24f, 0.45f);
            blob(0.82f, ground + h * 0.05f, 0.24f, 0.16f, 0.45f);
            break;
    }
    const float p = std::min(w, h) * 0.13f;
    halo(x + w * 0.56f, ground - p * 0.2f, p * 1.5f, withAlpha(glow, 0.8f * a), out);
    out.push_back(
        platform::uiRect(x + w * 0.56f - p * 0.5f, ground - p * 0.7f, p, p, {1.0f, 0.98f, 0.94f, a}, p * 0.5f));
}

void slider(const CanvasItem& item, Items& out) {
    const PixelRect& r = item.rect;
    const float radius = r.height * 0.5f;
    if (item.sprite == "slider_track") {
        rect({r.x - 3, r.y - 3, r.width + 6, r.height + 6}, withAlpha(kInk, 0.55f * item.color.a), radius + 3, out);
        rect(r, item.color, radius, out);
        return;
    }
    rect(r, item.color, radius, out);
    shineBand({r.x + radius * 0.5f, r.y + r.height * 0.1f, std::max(0.0f, r.width - radius), r.height * 0.45f},
              0.45f * item.color.a, radius * 0.45f, out);
}

// A card that panels put their words on: dark, translucent, with a thin pale rim.
void card(const CanvasItem& item, Items& out) {
    const PixelRect& r = item.rect;
    const float radius = std::min(r.width, r.height) * 0.18f;
    rect({r.x - 2, r.y - 2, r.width + 4, r.height + 4}, {0.7f, 0.9f, 1.0f, 0.35f * item.color.a}, radius + 2, out);
    rect(r, item.color, radius, out);
}

void plain(const CanvasItem& item, Items& out) {
    const PixelRect& r = item.rect;
    float radius = 0;
    if (item.sprite == "round")
        radius = std::min(r.width, r.height) * 0.5f;
    else if (!item.sprite.empty() && item.sprite != "shade")
        radius = std::min(r.width, r.height) * 0.08f;
    rect(r, item.color, radius, out);
}

void image(const CanvasItem& item, float time, Items& out) {
    const std::string& look = item.sprite;
    const PixelRect& r = item.rect;
    if (look == "button") return raised(r, item.color, std::min(r.width, r.height) * 0.22f, out, 0.3f, item.pressed);
    if (look == "button_primary") return primaryButton(item, time, out);
    if (look == "button_secondary") return secondaryButton(item, out);
    if (look == "plate") return rect(r, item.color, std::min(r.width, r.height) * 0.5f, out);
    if (look.rfind("place_", 0) == 0) return placePicture(item, std::atoi(look.c_str() + 6), out);
    if (look.rfind("list_", 0) == 0) return listButton(item, time, out);
    if (look.rfind("slider_", 0) == 0) return slider(item, out);
    if (look == "lock") return lock(item, out);
    if (look == "heart") return heart(item, out);
    if (look == "speaker_on" || look == "speaker_off") return speaker(item, out, look == "speaker_on");
    if (look == "card") return card(item, out);
    if (look == "pearl") {
        // Pearls on the screens float; the HUD's counter icon holds still.
        const PixelRect q = square(r);
        const float bob =
            item.panel == names::kHudPanel ? 0.0f : std::sin(time * 2.2f + q.x * 0.013f) * q.width * 0.08f;
        return UiLooks::pearl(q.centerX(), q.centerY() + bob, q.width * 0.5f, item.color.a, out);
    }
    if (look == "background") {
        // The sea itself is drawn behind; this only deepens the corners so that words stand out.
        out.push_back(
            platform::uiImage(r.x, r.y, r.width, r.height, UiTextures::edgeGlow(), {0.02f, 0.16f, 0.32f, 0.55f}));
        return;
    }
    plain(item, out);
}

void label(const CanvasItem& item, Items& out) {
    const PixelRect& r = item.rect;
    const platform::UiTextAlign align = item.alignment == platform::ui::TextAlign::Left ? platform::UiTextAlign::Left
                                        : item.alignment == platform::ui::TextAlign::Right
                                            ? platform::UiTextAlign::Right
                                            : platform::UiTextAlign::Center;
    const float x = align == platform::UiTextAlign::Left    ? r.x
                    : align == platform::UiTextAlign::Right ? r.x + r.width
                                                            : r.centerX();
    // On a button pushed in, the words sink with its face.
    const float y = r.centerY() - item.pixelSize / 2 + (item.pressed ? r.height * 0.05f : 0.0f);
    float outline = 0;
    if (item.sprite == "title")
        outline = std::max(2.0f, item.pixelSize * 0.08f);
    else if (item.sprite == "outlined")
        outline = std::max(1.5f, item.pixelSize * 0.06f);
    else if (item.sprite == "button")
        outline = std::max(1.0f, item.pixelSize * 0.04f);
    // Plain words (hints, notes, the result's details) stay in the plain face, easier to read small.
    UiLooks::text(item.text, x, y, item.pixelSize, item.color, align, outline, out, !item.sprite.empty());
}

}  // namespace

void UiLooks::text(const std::string& words, float x, float y, float pixelSize, Color4 color,
                   platform::UiTextAlign align, float outline, Items& out, bool display) {
    // The rim is worked out per pixel from the glyphs' distance to their edge: one item, smooth at
    // any size. The shadow under it is the rimmed text again, dark and half clear.
    const auto words_ = [&](float atX, float atY, Color4 fill, Color4 rim) {
        platform::UiItem item = platform::uiText(words, atX, atY, pixelSize, fill, align, true);
        item.display = display;
        item.outline = outline;
        item.outlineColor = rim;
        out.push_back(std::move(item));
    };
    const float drop = std::max(1.0f, pixelSize * 0.06f);
    const Color4 shadow = withAlpha(kInk, color.a * 0.45f);
    words_(x, y + drop + outline * 0.5f, shadow, shadow);
    words_(x, y, color, kInk);
}

void UiLooks::notice(const std::string& words, int width, int height, Items& out) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float size = std::max(16.0f, h * 0.032f);
    const float plateW = size * 0.55f * static_cast<float>(words.size()) + size * 1.6f, plateH = size * 1.7f;
    const float x = (w - plateW) * 0.5f, y = h - plateH - h * 0.03f;
    out.push_back(platform::uiRect(x, y, plateW, plateH, withAlpha(kInk, 0.72f), plateH * 0.5f));
    text(words, w * 0.5f, y + (plateH - size) * 0.5f, size, {1.0f, 0.85f, 0.45f, 1.0f}, platform::UiTextAlign::Center,
         0.0f, out, false);
}

void UiLooks::pearl(float x, float y, float r, float alpha, Items& out) {
    halo(x, y, r * 1.6f, {1.0f, 0.95f, 0.85f, 0.5f * alpha}, out);
    out.push_back(platform::uiRect(x - r, y - r, 2 * r, 2 * r, {0.55f, 0.5f, 0.62f, alpha}, r));
    out.push_back(
        platform::uiRect(x - r * 0.9f, y - r * 0.95f, 1.8f * r, 1.8f * r, {0.97f, 0.93f, 0.95f, alpha}, r * 0.9f));
    out.push_back(platform::uiRect(x - r * 0.5f, y - r * 0.6f, r * 0.5f, r * 0.4f, {1, 1, 1, alpha}, r * 0.2f));
}

void UiLooks::powerUpRing(PowerUp kind, float x, float y, float size, float shareLeft, float alpha, Items& out) {
    const float r = size * 0.5f, cx = x + r, cy = y + r;
    const Color4 glow = kind == PowerUp::Star ? kGold : Color4{0.75f, 0.45f, 1.0f, 1};
    halo(cx, cy, r * 1.45f, withAlpha(glow, 0.5f * alpha), out);
    out.push_back(platform::uiRect(x, y, size, size, withAlpha(kInk, 0.7f * alpha), r));
    // The time left: a ring of beads round the badge, going out one by one, clockwise from the top.
    constexpr int kBeads = 20;
    const float bead = size * 0.13f, ring = r - bead * 0.55f;
    const int lit = static_cast<int>(std::ceil(std::clamp(shareLeft, 0.0f, 1.0f) * kBeads));
    for (int i = 0; i < kBeads; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kBeads;
        const float bx = cx + std::sin(a) * ring, by = cy - std::cos(a) * ring;
        const Color4 colour = i < lit ? withAlpha(glow, alpha) : withAlpha(shade(glow, 0.3f), 0.6f * alpha);
        out.push_back(platform::uiRect(bx - bead * 0.5f, by - bead * 0.5f, bead, bead, colour, bead * 0.5f));
    }
    const float inner = size * 0.62f;
    out.push_back(platform::uiRect(cx - inner * 0.5f, cy - inner * 0.5f, inner, inner,
                                   withAlpha(shade(glow, 0.55f), alpha), inner * 0.5f));
    if (kind == PowerUp::Star) {
        glyph("\u2605", cx, cy, size * 0.55f, withAlpha(kGold, alpha), out, std::max(1.0f, size * 0.03f));
    } else {
        // A masquerade mask: a broad band with two dark eyes.
        const float s = size * 0.7f;
        const Color4 purple{0.62f, 0.3f, 0.85f, alpha}, gold = withAlpha(kGold, alpha),
                                                        eye = withAlpha(kInk, 0.9f * alpha);
        out.push_back(platform::uiRect(cx - s * 0.36f, cy - s * 0.17f, s * 0.72f, s * 0.34f, gold, s * 0.17f));
        out.push_back(platform::uiRect(cx - s * 0.33f, cy - s * 0.14f, s * 0.66f, s * 0.28f, purple, s * 0.14f));
        for (const float side : {-1.0f, 1.0f})
            out.push_back(platform::uiRect(cx + side * s * 0.15f - s * 0.09f, cy - s * 0.06f, s * 0.18f, s * 0.11f, eye,
                                           s * 0.055f));
    }
}

void UiLooks::draw(const CanvasItem& item, float time, Items& out) {
    if (item.kind == CanvasItem::Kind::Rect)
        image(item, time, out);
    else
        label(item, out);
}

}  // namespace content::ui
