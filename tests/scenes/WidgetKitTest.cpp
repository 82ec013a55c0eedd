// The widget kit the front-end screens and the HUD are built with: where a spot puts a widget on
// the screen, which widgets let a tap through to what lies under them, and a button whose caption
// covers it and passes its taps on, in either scene's style.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/scene/EngineFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasLayout.h"
#include "scenes/WidgetKit.h"

namespace pearlsea_test {
namespace {

using platform::Vector2;
using platform::ui::Canvas;
using platform::ui::CanvasLayout;
using platform::ui::PixelRect;
using scenes::Spot;
using scenes::WidgetKit;

const WidgetKit::Style kStretched{{1, 1, 1, 1}, "Label", 44, true};
const WidgetKit::Style kCentred{{1.0f, 0.97f, 0.85f, 1.0f}, "Text", 36, false};

// A canvas on the reference screen, empty but for what a test makes on it.
class WidgetKitTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        canvas_ = &scene().createObject("Canvas");
        canvas_->addComponent<Canvas>();
    }
    GameObject& canvas() { return *canvas_; }
    PixelRect rectOf(const GameObject& object, int width = 1280, int height = 720) {
        const auto laid = CanvasLayout::layout(*canvas_, width, height);
        const auto found = std::find_if(laid.begin(), laid.end(), [&](const auto& at) { return at.object == &object; });
        if (found != laid.end()) return found->rect;
        ADD_FAILURE() << object.name() << " is not laid out";
        return {};
    }
    // What a tap at the middle of object reaches.
    platform::ui::Button* reachedAt(const GameObject& object) {
        const PixelRect rect = rectOf(object);
        return Canvas::buttonAt(CanvasLayout::layout(*canvas_, 1280, 720), rect.centerX(), rect.centerY());
    }

private:
    GameObject* canvas_ = nullptr;
};

// Exact: the reference pixels here land on whole screen pixels.
std::string shown(const PixelRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}
void expectRect(const PixelRect& actual, const PixelRect& expected) { EXPECT_EQ(shown(actual), shown(expected)); }

struct SpotCase {
    const char* why;
    Spot spot;
    PixelRect on1280x720;  // from the top left of the screen
};

const SpotCase kSpots[] = {
    {"a plate pinned top left keeps its corner 18 px in",
     Spot::pinned({0, 1}, {18, -18}, {128, 56}),
     {18, 18, 128, 56}},
    {"a plate pinned top right keeps its corner 18 px in",
     Spot::pinned({1, 1}, {-18, -18}, {236, 66}),
     {1026, 18, 236, 66}},
    {"a button pinned bottom left keeps its corner 24 px in",
     Spot::pinned({0, 0}, {24, 24}, {84, 84}),
     {24, 612, 84, 84}},
    {"a button centred near a corner has its middle 70 px in",
     Spot::centred({1, 1}, {-70, -70}, {88, 88}),
     {1166, 26, 88, 88}},
    {"a button centred on the screen sits above the middle",
     Spot::centred({0.5f, 0.5f}, {0, 25}, {380, 120}),
     {450, 275, 380, 120}},
};

TEST_F(WidgetKitTest, ASpotPutsTheWidgetWhereItSaysOnEveryScreenScale) {
    const WidgetKit kit(scene(), kStretched);
    for (const SpotCase& row : kSpots) {
        SCOPED_TRACE(row.why);
        GameObject& object = kit.object(&canvas(), row.why, row.spot);
        expectRect(rectOf(object), row.on1280x720);
        // Twice the reference screen: everything twice as far and twice as big.
        const PixelRect& r = row.on1280x720;
        expectRect(rectOf(object, 2560, 1440), {r.x * 2, r.y * 2, r.width * 2, r.height * 2});
    }
}

// A button's caption covers it exactly, is named and sized as its scene makes captions unless
// the button says otherwise, and a tap on it (over the middle of the button) clicks the button.
TEST_F(WidgetKitTest, AButtonsCaptionCoversItAndPassesItsTapsOn) {
    struct Case {
        const char* why;
        WidgetKit::Style style;
        Spot spot;
        std::optional<float> captionSize;
        float fontSize;
    };
    const Case cases[] = {
        {"stretched caption, centred button", kStretched, Spot::centred({0.5f, 0.5f}, {0, -95}, {360, 96}), {}, 44},
        {"stretched caption, button near a corner", kStretched, Spot::centred({0, 0}, {190, 75}, {300, 84}), {}, 44},
        {"centred caption, pinned button", kCentred, Spot::pinned({0, 0}, {24, 24}, {84, 84}), {}, 36},
        {"centred caption, bigger words", kCentred, Spot::centred({0.5f, 0.5f}, {0, 25}, {380, 120}), 48, 48},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.why);
        const WidgetKit kit(scene(), row.style);
        int clicks = 0;
        auto& button = kit.button(canvas(), row.why, row.spot, "Go", "button_primary", row.captionSize);
        button.onClick.addListener([&clicks] { ++clicks; });
        ASSERT_EQ(button.gameObject().childCount(), 1u);
        const GameObject& caption = button.gameObject().child(0);
        EXPECT_EQ(caption.name(), row.style.captionName);
        EXPECT_EQ(caption.getComponent<platform::ui::Text>()->fontSize, row.fontSize);
        expectRect(rectOf(caption), rectOf(button.gameObject()));
        EXPECT_EQ(reachedAt(caption), &button);

        const PixelRect at = rectOf(caption);
        engine->input().pointer(at.centerX(), at.centerY(), true);
        engine->input().pointer(at.centerX(), at.centerY(), false);
        frames(1);
        EXPECT_EQ(clicks, 1);
        button.gameObject().setActive(false);  // out of the way of the next row
    }
}

// Pictures and words lie over the game and over buttons; only an image meant to catch taps (a
// panel's backdrop) keeps them from what lies under it.
TEST_F(WidgetKitTest, PicturesAndWordsLetTapsThroughToTheButtonUnderThem) {
    using Make = GameObject& (*)(const WidgetKit&, GameObject&, const Spot&);
    struct Case {
        const char* why;
        Make over;
        bool blocks;
    };
    const Case cases[] = {
        {"a picture",
         [](const WidgetKit& kit, GameObject& parent, const Spot& spot) -> GameObject& {
             return kit.picture(parent, "Over", "plate", spot).gameObject();
         },
         false},
        {"words",
         [](const WidgetKit& kit, GameObject& parent, const Spot& spot) -> GameObject& {
             return kit.words(parent, "Over", spot, "00:00", 36).gameObject();
         },
         false},
        {"a backdrop image",
         [](const WidgetKit& kit, GameObject& parent, const Spot& spot) -> GameObject& {
             return WidgetKit::image(kit.object(&parent, "Over", spot), "shade").gameObject();
         },
         true},
    };
    const WidgetKit kit(scene(), kCentred);
    const Spot spot = Spot::centred({0.5f, 0.5f}, {0, 0}, {200, 100});
    for (const Case& row : cases) {
        SCOPED_TRACE(row.why);
        auto& under = kit.button(canvas(), "Under", spot, "Under");
        GameObject& over = row.over(kit, canvas(), spot);
        EXPECT_EQ(reachedAt(over), row.blocks ? nullptr : &under);
        under.gameObject().setActive(false);
        over.setActive(false);
    }
}

}  // namespace
}  // namespace pearlsea_test
