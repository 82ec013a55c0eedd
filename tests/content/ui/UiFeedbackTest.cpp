// The on-screen answers, fed the canvas items a player would see frame by frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/ui/UiFeedback.h"

namespace pearlsea_test {
namespace {

using content::ui::UiFeedback;
using platform::ui::CanvasItem;

constexpr int kWidth = 1280, kHeight = 720;

// The size of 40 is the resting size that the bump and beat checks compare against, and the colour
// stays at the item's default.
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

// Hearts stand 56 apart from x = 1000, so the fifth starts at 1224 and ends at 1272, still inside
// the width of 1280. Names count from Health1, although i counts from 0.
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
    // The seconds are padded by hand, so 5 becomes "00:05" and 30 becomes "00:30"; minutes stay at
    // 00, so values must be below 60.
    std::vector<CanvasItem> items{
        text("Timer", "00:" + std::string(seconds < 10 ? "0" : "") + std::to_string(seconds), 20, 20),
        text("Perls", std::to_string(perls) + "/12", 540, 20)};
    for (int i = 0; i < hearts; ++i) items.push_back(heart(i));
    return items;
}

// The name must be among the items, as the result of the search is dereferenced directly. The
// reference points into the given vector: with a temporary frame, it may be used only within the
// same full expression.
const CanvasItem& named(const std::vector<CanvasItem>& items, const std::string& name) {
    return *std::find_if(items.begin(), items.end(), [&](const CanvasItem& i) { return i.objectName == name; });
}

// Runs one frame: the items as the feedback leaves them, what it draws under them and over them.
struct Frame {
    std::vector<CanvasItem> items;
    std::vector<platform::UiItem> under, overlay;
};
// apply() comes first because it changes the HUD items in place. The two draw calls then use the
// same time and size, so all three parts of the Frame belong to one moment.
Frame show(UiFeedback& feedback, std::vector<CanvasItem> items, float time) {
    feedback.apply(items, time, kWidth, kHeight);
    Frame frame{std::move(items), {}, {}};
    feedback.drawUnder(frame.under, time, kWidth, kHeight);
    feedback.drawOverlay(frame.overlay, time, kWidth, kHeight);
    return frame;
}

// The limit on red leaves out darker text with the same words, so the result is the light copy.
// The pointer leads into the overlay and lasts only as long as that vector; nullptr means the
// words are not shown.
const platform::UiItem* saying(const std::vector<platform::UiItem>& overlay, const std::string& words) {
    const auto found = std::find_if(overlay.begin(), overlay.end(), [&](const platform::UiItem& i) {
        return i.kind == platform::UiItemKind::Text && i.text == words && i.color.r > 0.5f;
    });
    return found == overlay.end() ? nullptr : &*found;
}
bool saysPlusOne(const std::vector<platform::UiItem>& overlay) { return saying(overlay, "+1") != nullptr; }

// Only an image as wide as the screen counts, with strong red and little green, so small red icons
// or text are not taken for the flash.
bool flashesRed(const std::vector<platform::UiItem>& overlay) {
    return std::any_of(overlay.begin(), overlay.end(), [](const platform::UiItem& i) {
        return i.kind == platform::UiItemKind::Image && i.width == kWidth && i.color.r > 0.8f && i.color.g < 0.2f;
    });
}

TEST(UiFeedback, APearlTakenFliesAPlusOneToTheCounterWhichThenBumps) {
    UiFeedback feedback;
    // The first report of 0 gives the count to compare with; the rise to 1 is what sends off the
    // +1, from the point (640, 450) given with it.
    feedback.pearls(0, 12, 640, 450, 0.9f);
    show(feedback, hud(0, 30, 5), 1.0f);
    feedback.pearls(1, 12, 640, 450, 1.2f);
    const Frame started = show(feedback, hud(1, 30, 5), 1.2f);
    ASSERT_TRUE(saysPlusOne(started.overlay));
    EXPECT_GT(saying(started.overlay, "+1")->y, 300.0f) << "it starts where the pearl was";
    const Frame late = show(feedback, hud(1, 30, 5), 1.2f + UiFeedback::kFlight * 0.95f);
    ASSERT_TRUE(saysPlusOne(late.overlay));
    EXPECT_LT(saying(late.overlay, "+1")->y, 120.0f) << "and ends at the counter";
    // The counter's rectangle runs from x = 540 to 740, so its middle is 640.
    EXPECT_NEAR(saying(late.overlay, "+1")->x, 640.0f, 80.0f);
    const Frame landed = show(feedback, hud(1, 30, 5), 1.2f + UiFeedback::kFlight + 0.05f);
    EXPECT_FALSE(saysPlusOne(landed.overlay));
    EXPECT_GT(named(landed.items, "Perls").pixelSize, 40.0f) << "the counter bumps when the +1 lands";
    EXPECT_FLOAT_EQ(named(show(feedback, hud(1, 30, 5), 3.0f).items, "Perls").pixelSize, 40.0f);
}

TEST(UiFeedback, ALevelsStartIsNotTakenForAPickupOrAHit) {
    UiFeedback feedback;
    // The count goes from 5 to 0 with an empty HUD between, and three hearts appear at once.
    // Neither the fall in the count nor the new hearts may be read as an event.
    feedback.pearls(5, 12, 640, 450, 0.5f);
    show(feedback, {}, 1.0f);
    feedback.pearls(0, 12, 640, 450, 1.05f);  // the next level
    const Frame first = show(feedback, hud(0, 30, 3), 1.1f);
    EXPECT_FALSE(saysPlusOne(first.overlay));
    EXPECT_FALSE(flashesRed(first.under));
}

// A heal and the clock send what they gave to the hearts and to the timer, which answer when it lands.
TEST(UiFeedback, AHealAndTimeGivenBackFlyToTheirCounters) {
    UiFeedback feedback;
    show(feedback, hud(0, 30, 3), 1.0f);
    feedback.healed(2, 640, 450, 1.0f);
    feedback.timeBack(25, 640, 450, 1.0f);
    // At 0.95 of the flight both texts are nearly at their goals. The hearts begin at x = 1000 and
    // the timer covers 20 to 220, so the limits of 900 and 300 tell the two directions apart from
    // the common start at 640.
    const Frame flying = show(feedback, hud(0, 30, 5), 1.0f + UiFeedback::kFlight * 0.95f);
    ASSERT_NE(saying(flying.overlay, "+2"), nullptr);
    ASSERT_NE(saying(flying.overlay, "+25 s"), nullptr);
    EXPECT_GT(saying(flying.overlay, "+2")->x, 900.0f) << "to the hearts, top right";
    EXPECT_LT(saying(flying.overlay, "+25 s")->x, 300.0f) << "to the timer, top left";
    const Frame landed = show(feedback, hud(0, 30, 5), 1.0f + UiFeedback::kFlight + 0.05f);
    // 48 is the width heart() gives, and 40 the size text() gives, so anything above them comes
    // from the bump.
    EXPECT_GT(named(landed.items, "Health1").rect.width, 48.0f) << "the hearts bump";
    EXPECT_GT(named(landed.items, "Timer").pixelSize, 40.0f) << "the timer bumps";
}

// The red edge is drawn under the HUD, so it never tints the counters.
TEST(UiFeedback, AHitFlashesTheEdgeRedUnderTheHudAndShakesItForAMoment) {
    UiFeedback feedback;
    show(feedback, hud(0, 30, 5), 1.0f);
    feedback.hit(1.1f);
    const Frame during = show(feedback, hud(0, 30, 4), 1.15f);
    EXPECT_TRUE(flashesRed(during.under));
    EXPECT_FALSE(flashesRed(during.overlay));
    // The shake is written into the items by apply(), so it shows as a move away from the timer's
    // own x of 20.
    EXPECT_NE(named(during.items, "Timer").rect.x, 20.0f) << "the HUD shakes";
    // Just 0.01 s after kHitFlash has run out, both the flash and the shake must be over and the
    // timer exactly back in place.
    const Frame after = show(feedback, hud(0, 30, 4), 1.1f + UiFeedback::kHitFlash + 0.01f);
    EXPECT_FALSE(flashesRed(after.under));
    EXPECT_FLOAT_EQ(named(after.items, "Timer").rect.x, 20.0f);
}

TEST(UiFeedback, TheLastFiveSecondsGlowAtTheEdgesInALargerRedTimerThatBeats) {
    UiFeedback feedback;
    // Six seconds is the last value without a warning, and five the first with one. The green
    // channel shows the change, since white text has green at 1 and red text has little of it.
    feedback.countdown(6, 2.0f);
    const Frame six = show(feedback, hud(0, 6, 5), 2.0f);
    EXPECT_FLOAT_EQ(named(six.items, "Timer").color.g, 1.0f);
    EXPECT_TRUE(six.under.empty());
    feedback.countdown(5, 3.0f);
    const Frame five = show(feedback, hud(0, 5, 5), 3.0f);
    EXPECT_LT(named(five.items, "Timer").color.g, 0.5f);
    EXPECT_GT(named(five.items, "Timer").pixelSize, 40.0f * 1.3f) << "a new second beats";
    EXPECT_FALSE(five.under.empty()) << "the edges glow";
    // 0.9 s into the same second the beat has died down, but the text stays above 40 * 1.2 = 48.
    // At the start of the second it was above 40 * 1.3 = 52.
    const Frame later = show(feedback, hud(0, 5, 5), 3.9f);
    EXPECT_LT(named(later.items, "Timer").pixelSize, named(five.items, "Timer").pixelSize);
    EXPECT_GT(named(later.items, "Timer").pixelSize, 40.0f * 1.2f) << "and stays larger";
}

}  // namespace
}  // namespace pearlsea_test
