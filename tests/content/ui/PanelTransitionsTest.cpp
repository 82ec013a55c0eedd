// The motion between screens, fed the canvas items of each frame.
#include <gtest/gtest.h>

#include "content/SceneNames.h"
#include "content/ui/PanelTransitions.h"

namespace pearlsea_test {
namespace {

using content::ui::PanelTransitions;
using platform::ui::CanvasItem;

constexpr int kHeight = 720;

// The sprite is the same for every item, so the panel name is what tells one screen from another
// here.
CanvasItem on(const std::string& panel) {
    CanvasItem item;
    item.panel = panel;
    item.sprite = "button";
    return item;
}

// The items are a copy that apply() changes in place, and the result carries the alphas it set.
// The transitions object remembers earlier frames, so calls must follow each other with rising
// times.
std::vector<CanvasItem> show(PanelTransitions& transitions, std::vector<CanvasItem> items, float time) {
    transitions.apply(items, time, kHeight);
    return items;
}

TEST(PanelTransitions, PanelsFadeInAndOut) {
    PanelTransitions transitions;
    show(transitions, {on("menu")}, 1.0f);
    // The fade is eased, not linear: at 0.3 of kFadeIn a straight line would give 0.3, while 1 -
    // 0.7^3 = 0.657 lies within the tolerance.
    EXPECT_NEAR(show(transitions, {on("menu")}, 1.0f + PanelTransitions::kFadeIn * 0.3f)[0].color.a, 0.66f, 0.05f);
    EXPECT_FLOAT_EQ(show(transitions, {on("menu")}, 2.0f)[0].color.a, 1.0f);
    // The caller no longer passes the menu, so its items must come from what the transitions kept
    // of the frame before.
    EXPECT_FLOAT_EQ(show(transitions, {on("chapters")}, 3.0f)[0].color.a, 0.0f) << "the new panel starts clear";
    ASSERT_EQ(transitions.fadingOut().size(), 1u);
    EXPECT_EQ(transitions.fadingOut()[0].panel, "menu");
    const auto half = show(transitions, {on("chapters")}, 3.0f + PanelTransitions::kFadeOut * 0.5f);
    EXPECT_NEAR(transitions.fadingOut()[0].color.a, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(half[0].color.a, 0.0f) << "the new screen waits until the old one is gone";
    const auto gone = show(transitions, {on("chapters")}, 3.0f + PanelTransitions::kFadeOut + 0.01f);
    EXPECT_TRUE(transitions.fadingOut().empty());
    EXPECT_GT(gone[0].color.a, 0.0f);
    // The two fades run one after the other, so the new panel is full only after kFadeOut and then
    // kFadeIn, both counted from the switch at 3.0.
    const float in = 3.0f + PanelTransitions::kFadeOut + PanelTransitions::kFadeIn;
    EXPECT_FLOAT_EQ(show(transitions, {on("chapters")}, in)[0].color.a, 1.0f);
}

// The list and the loading screen are still fading when the level comes: they go at once.
TEST(PanelTransitions, NothingOfTheScreensBeforeALevelStaysOnceItsHudShows) {
    PanelTransitions transitions;
    show(transitions, {on("levels")}, 1.0f);
    show(transitions, {on("preloader")}, 2.0f);
    ASSERT_FALSE(transitions.fadingOut().empty()) << "the list fades out under the loading screen";
    show(transitions, {on(content::names::kHudPanel)}, 2.05f);
    EXPECT_TRUE(transitions.fadingOut().empty());
    // A second HUD frame shows that the dropped screens do not come back into the fade afterwards.
    show(transitions, {on(content::names::kHudPanel)}, 2.1f);
    EXPECT_TRUE(transitions.fadingOut().empty());
}

}  // namespace
}  // namespace pearlsea_test
