// The on-screen answers, fed the canvas items a player would see frame by frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/ui/UiFeedback.h"

namespace pearlsea_test {
namespace {

using content::ui::UiFeedback;
using platform::ui::CanvasItem;

constexpr int kWidth = 1280, kHeight = 720;

// The size of 40 and the given x are the resting values the tests compare against; the colour
// stays at its default, which the countdown test expects to have full green.
CanvasItem text(const std::string& name, const std::string& words, float x, float y) {
    CanvasItem item;
    item.kind = CanvasItem::Kind::Text;
    item.objectName = name;
    item.panel = "gameInterface";
    item.text = words;
    item.pixelSize = 40;
    item.rect = {x, y, 200, 50};
    return item;
}

// Counts from zero: 0 gives Health1 at x 1000, and 4 gives Health5 at x 1224, whose right edge of
// 1272 still fits the screen width.
CanvasItem heart(int i) {
    CanvasItem item;
    item.sprite = "heart";
    item.objectName = "Health" + std::to_string(i + 1);
    item.panel = "gameInterface";
    item.rect = {1000.0f + 56 * i, 20, 48, 48};
    return item;
}

// A HUD showing pearls, the countdown and hearts.
std::vector<CanvasItem> hud(int perls, int seconds, int hearts) {
    // Seconds are padded to two digits, so 7 reads 00:07; the minutes are fixed, so keep seconds
    // within 0 to 59.
    std::vector<CanvasItem> items{text("Timer", "00:" + std::string(seconds < 10 ? "0" : "") + std::to_string(seconds), 20, 20),
                                  text("Perls", std::to_string(perls) + "/12", 540, 20)};
    for (int i = 0; i < hearts; ++i) items.push_back(heart(i));
    return items;
}

// The name must be among the items, since the search result is dereferenced unchecked. The
// reference points into the vector, so it must not outlive it.
const CanvasItem& named(const std::vector<CanvasItem>& items, const std::string& name) {
    return *std::find_if(items.begin(), items.end(), [&](const CanvasItem& i) { return i.objectName == name; });
}

// Runs one frame: the items as the feedback leaves them, and the overlay.
struct Frame {
    std::vector<CanvasItem> items;
    std::vector<platform::UiItem> overlay;
};
// Takes the items by value, so apply alters a copy, which is moved out only afterwards. What
// carries over between frames is the feedback object, so a test passes the same one with rising
// times.
Frame show(UiFeedback& feedback, std::vector<CanvasItem> items, float time) {
    feedback.apply(items, time, kWidth, kHeight);
    Frame frame{std::move(items), {}};
    feedback.drawOverlay(frame.overlay, time, kWidth, kHeight);
    return frame;
}

bool saysPlusOne(const std::vector<platform::UiItem>& overlay) {
    return std::any_of(overlay.begin(), overlay.end(), [](const platform::UiItem& i) { return i.text == "+1"; });
}

bool flashesRed(const std::vector<platform::UiItem>& overlay) {
    // The hit flash is recognised as an image exactly as wide as the screen and strongly red; its
    // opacity is not looked at.
    return std::any_of(overlay.begin(), overlay.end(), [](const platform::UiItem& i) {
        return i.kind == platform::UiItemKind::Image && i.width == kWidth && i.color.r > 0.8f && i.color.g < 0.2f;
    });
}

TEST(UiFeedback, APearlTakenFliesAPlusOneToTheCounterWhichThenBumps) {
    UiFeedback feedback;
    show(feedback, hud(3, 30, 5), 1.0f);
    show(feedback, hud(3, 30, 5), 1.1f);
    EXPECT_TRUE(saysPlusOne(show(feedback, hud(4, 30, 5), 1.2f).overlay));
    EXPECT_TRUE(saysPlusOne(show(feedback, hud(4, 30, 5), 1.2f + UiFeedback::kFlight * 0.5f).overlay));
    // Just past the end of the flight, which began at 1.2 when the count went from 3 to 4.
    const Frame landed = show(feedback, hud(4, 30, 5), 1.2f + UiFeedback::kFlight + 0.05f);
    EXPECT_FALSE(saysPlusOne(landed.overlay));
    EXPECT_GT(named(landed.items, "Perls").pixelSize, 40.0f) << "the counter bumps when the +1 lands";
    EXPECT_FLOAT_EQ(named(show(feedback, hud(4, 30, 5), 3.0f).items, "Perls").pixelSize, 40.0f);
}

TEST(UiFeedback, TheFirstLookAtALevelIsNotTakenForAPickupOrAHit) {
    UiFeedback feedback;
    // An empty frame comes first, so the jump from no hearts to three, and the counter's
    // appearance, must not count as changes.
    show(feedback, {}, 1.0f);
    const Frame first = show(feedback, hud(0, 30, 3), 1.1f);
    EXPECT_FALSE(saysPlusOne(first.overlay));
    EXPECT_FALSE(flashesRed(first.overlay));
}

TEST(UiFeedback, AHitFlashesTheEdgeRedAndShakesTheHudForAMoment) {
    UiFeedback feedback;
    show(feedback, hud(0, 30, 5), 1.0f);
    show(feedback, hud(0, 30, 4), 1.1f);
    // The fifth heart went at 1.1, so this frame is 0.05 seconds into the flash.
    const Frame during = show(feedback, hud(0, 30, 4), 1.15f);
    EXPECT_TRUE(flashesRed(during.overlay));
    EXPECT_NE(named(during.items, "Timer").rect.x, 20.0f) << "the HUD shakes";
    const Frame after = show(feedback, hud(0, 30, 4), 1.1f + UiFeedback::kHitFlash + 0.01f);
    EXPECT_FALSE(flashesRed(after.overlay));
    EXPECT_FLOAT_EQ(named(after.items, "Timer").rect.x, 20.0f);
}

TEST(UiFeedback, TheLastFiveSecondsOfTheCountdownTurnRedAndPulse) {
    UiFeedback feedback;
    show(feedback, hud(0, 7, 5), 1.0f);
    const Frame six = show(feedback, hud(0, 6, 5), 2.0f);
    EXPECT_FLOAT_EQ(named(six.items, "Timer").color.g, 1.0f);
    const Frame five = show(feedback, hud(0, 5, 5), 3.0f);
    EXPECT_LT(named(five.items, "Timer").color.g, 0.5f);
    EXPECT_GT(named(five.items, "Timer").pixelSize, 40.0f) << "a new second pulses";
    // Still the same second, 0.9 after it began, so the pulse must have shrunk though no new one
    // started.
    const Frame later = show(feedback, hud(0, 5, 5), 3.9f);
    EXPECT_LT(named(later.items, "Timer").pixelSize, named(five.items, "Timer").pixelSize);
}

}  // namespace
}  // namespace pearlsea_test
