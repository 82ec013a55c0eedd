/*
 * Checks how a canvas turns a tree of rect transforms into pixel rectangles, finds the button
 * under a pointer and produces the items to draw. Tests build objects under one canvas, then
 * either ask for a layout or draw list at a chosen screen size, or queue pointer events and run a
 * frame so that the engine handles them. Positions are given in units of a 1280 x 720 reference
 * screen with y up, while results and pointer positions are pixels with y down from the top left.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/EngineFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasDrawList.h"
#include "platform/ui/CanvasLayout.h"

using ::testing::ElementsAre;

namespace pearlsea_test {
namespace {

using platform::Vector2;
using platform::ui::Button;
using platform::ui::Canvas;
using platform::ui::CanvasDrawList;
using platform::ui::CanvasItem;
using platform::ui::CanvasLayout;
using platform::ui::GridLayout;
using platform::ui::Image;
using platform::ui::PixelRect;
using platform::ui::RectTransform;
using platform::ui::Text;

// Supplies the canvas and short ways to fill it. Widgets are found again by name, so the names of
// the active objects in a test should differ.
class CanvasTest : public EngineTest {
protected:
    // The canvas is made on the first call and the same one is returned after that, so a test can
    // start with any helper without setting it up.
    GameObject& canvas() {
        if (!canvas_) {
            canvas_ = &scene().createObject("Canvas");
            canvas_->addComponent<Canvas>();
        }
        return *canvas_;
    }
    // A widget object under parent (the canvas by default) with a rect transform.
    GameObject& widget(const std::string& name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
                       Vector2 size, GameObject* parent = nullptr) {
        GameObject& object = scene().createObject(name, parent ? parent : &canvas());
        auto& rect = object.addComponent<RectTransform>();
        rect.anchorMin = anchorMin;
        rect.anchorMax = anchorMax;
        rect.pivot = pivot;
        rect.anchoredPosition = position;
        rect.sizeDelta = size;
        return object;
    }
    // Anchors and pivot all sit at one half, so position is the offset from the parent's centre to
    // the widget's centre. On a 1280 x 720 screen, {-200, 0} under the canvas is centred at pixel
    // (440, 360).
    GameObject& centred(const std::string& name, Vector2 position, Vector2 size, GameObject* parent = nullptr) {
        return widget(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size, parent);
    }
    Button& button(const std::string& name, Vector2 position, Vector2 size, int* clicks, GameObject* parent = nullptr) {
        GameObject& object = centred(name, position, size, parent);
        object.addComponent<Image>();
        auto& b = object.addComponent<Button>();
        // The listener keeps the pointer, not the count, so the int must outlive every frame in
        // which the button can still be clicked.
        b.onClick.addListener([clicks] { ++*clicks; });
        return b;
    }
    // Lays out the whole canvas again on each call, so it sees changes made just before, and
    // returns the first object of that name. An inactive object is not in the layout and counts as
    // missing.
    PixelRect rectOf(const std::string& name, int width = 1280, int height = 720) {
        for (const auto& placed : CanvasLayout::layout(canvas(), width, height))
            if (placed.object->name() == name) return placed.rect;
        // Marks the test as failed but lets it run on, so an empty rectangle is returned for the
        // comparisons that follow.
        ADD_FAILURE() << name << " is not laid out";
        return {};
    }
    // Press and release are both queued before the one frame runs, so the click has to be
    // recognised even though the button is never seen held between frames.
    void tap(float x, float y) {
        engine->input().pointer(x, y, true);
        engine->input().pointer(x, y, false);
        frames(1);
    }

private:
    GameObject* canvas_ = nullptr;
};

// Compares to within float rounding, since the scaled positions come from divisions and products
// that need not be exact.
void expectRect(const PixelRect& actual, const PixelRect& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

struct LayoutCase {
    // Serves as both the trace message and the widget's name, so it must be unique in the table.
    const char* why;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    int screenWidth, screenHeight;
    PixelRect expected;
};

// The scale is the smaller of width / 1280 and height / 720. At 1024 x 768 that is 0.8, so 200 x
// 100 becomes 160 x 80 with its left edge at 512 - 80 = 432. At 2400 x 1080 it is 1.5: the right
// edge is 2400 - 15, less 84 pixels (3.5 % of the width) for the clear side, which puts the left
// edge at 2301 - 150 = 2151.
TEST_F(CanvasTest, RectTransformsLayOutForAnyScreenSize) {
    // clang-format off
    const LayoutCase cases[] = {
        // why                                                 anchorMin     anchorMax     pivot         position    size        screen       expected pixels
        {"centred on the reference screen",                    {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},     {200, 100}, 1280, 720,  {540, 310, 200, 100}},
        {"position moves the pivot up and right (y up)",       {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50},  {200, 100}, 1280, 720,  {640, 260, 200, 100}},
        {"bottom-left corner, pivot at the corner",            {0, 0},       {0, 0},       {0, 0},       {10, 20},   {100, 50},  1280, 720,  {10, 650, 100, 50}},
        {"stretched over the parent with a margin",            {0, 0},       {1, 1},       {0.5f, 0.5f}, {0, 0},     {-40, -40}, 1280, 720,  {20, 20, 1240, 680}},
        {"double-size screen doubles everything",              {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},     {200, 100}, 2560, 1440, {1080, 620, 400, 200}},
        {"a wide phone follows the height, room at the sides", {1, 1},       {1, 1},       {1, 1},       {-10, -10}, {100, 40},  2000, 1080, {1835, 15, 150, 60}},
        {"a phone over 2:1 keeps the corners clear too",       {1, 1},       {1, 1},       {1, 1},       {-10, -10}, {100, 40},  2400, 1080, {2151, 15, 150, 60}},
        {"a 4:3 screen follows the width, room above, below",  {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},     {200, 100}, 1024, 768,  {432, 344, 160, 80}},
        {"so a row nearly as wide as the reference still fits", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},    {1180, 100}, 1024, 768, {40, 344, 944, 80}},
    };
    // clang-format on
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.why);
        GameObject& object = widget(c.why, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
        expectRect(rectOf(c.why, c.screenWidth, c.screenHeight), c.expected);
        // Each case then lays out a canvas that holds only its own widget.
        object.setActive(false);
    }
}

// The panel's bottom-left corner is 100 units in and up, so its top is 720 - 100 - 300 = 320. The
// corner widget hangs from the panel's top right, not the screen's: 100 + 400 - 50 = 450.
TEST_F(CanvasTest, ChildrenAreLaidOutInTheirParentAndObjectsWithoutRectFillTheirParent) {
    GameObject& panel = widget("panel", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 300});
    widget("corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}, &panel);
    scene().createObject("plain", &panel);
    expectRect(rectOf("panel"), {100, 320, 400, 300});
    expectRect(rectOf("corner"), {450, 320, 50, 50});
    expectRect(rectOf("plain"), {100, 320, 400, 300});
}

TEST_F(CanvasTest, AGridPlacesActiveChildrenRowByRowCentredInItsRect) {
    GameObject& rect = widget("grid", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& grid = rect.addComponent<GridLayout>();
    grid.cellSize = {100, 100};
    grid.spacing = {10, 10};
    grid.columns = 5;
    std::vector<GameObject*> cells;
    // The odd position and size show that the grid overrides what a cell's own rect transform
    // says.
    for (int i = 0; i < 8; ++i) cells.push_back(&centred("cell" + std::to_string(i), {999, 999}, {1, 1}, &rect));
    cells[2]->setActive(false);  // leaves no hole
    // Seven cells: 5 + 2, the grid 540 x 210 reference pixels about the screen centre.
    expectRect(rectOf("cell0"), {370, 255, 100, 100});
    expectRect(rectOf("cell1"), {480, 255, 100, 100});
    // With cell2 inactive, cell3 takes the third place: 370 + 2 x 110 = 590.
    expectRect(rectOf("cell3"), {590, 255, 100, 100});
    // The sixth active cell starts the second row. That short row lines up with the left edge of
    // the first one and is not centred by itself.
    expectRect(rectOf("cell6"), {370, 365, 100, 100});
    expectRect(rectOf("cell7"), {480, 365, 100, 100});
}

// On a phone wider than 2:1 what is pinned to a side of the screen moves in by 3.5 % of the width;
// what is centred, stretched or pinned inside a smaller parent stays where it was.
TEST_F(CanvasTest, WidgetsPinnedToTheScreensSidesKeepClearOfAWidePhonesEdges) {
    GameObject& left = widget("left", {0, 1}, {0, 1}, {0, 1}, {24, -24}, {100, 40});
    widget("right", {1, 0}, {1, 0}, {1, 0}, {-24, 24}, {100, 40});
    centred("middle", {0, 0}, {100, 40});
    widget("stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Pinned to the corner of a 200 x 200 box that does not reach the screen's sides, so it must
    // stay with the box.
    widget("inner", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {10, 10}, &centred("box", {0, 0}, {200, 200}));
    // Its parent covers the whole screen, so its corner is the screen's corner and it must move in
    // just as a direct child of the canvas does.
    widget("onPanel", {0, 1}, {0, 1}, {0, 1}, {24, -24}, {100, 40},
           &widget("panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}));
    const struct {
        int width, height;
        float shift;  // pixels inwards
    } screens[] = {{1280, 720, 0}, {2160, 1080, 0}, {2340, 1080, 2340 * 0.035f}, {1080, 2340, 0}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        const float scale = CanvasLayout::scaleFactor(canvas(), screen.width, screen.height);
        EXPECT_FLOAT_EQ(rectOf("left", screen.width, screen.height).x, 24 * scale + screen.shift);
        EXPECT_FLOAT_EQ(rectOf("onPanel", screen.width, screen.height).x, 24 * scale + screen.shift);
        // The 124 is the widget's width of 100 plus its margin of 24, so the sum is the screen
        // edge it is pinned to.
        EXPECT_FLOAT_EQ(rectOf("right", screen.width, screen.height).x + 124 * scale, screen.width - screen.shift);
        EXPECT_FLOAT_EQ(rectOf("middle", screen.width, screen.height).centerX(), screen.width * 0.5f);
        EXPECT_FLOAT_EQ(rectOf("stretched", screen.width, screen.height).width, static_cast<float>(screen.width));
        EXPECT_FLOAT_EQ(rectOf("inner", screen.width, screen.height).x, rectOf("box", screen.width, screen.height).x);
    }
    left.setActive(false);
}

// A fitted grid takes the columns that make its cells biggest in its rectangle, keeps their shape,
// never grows them past maxScale and keeps every cell inside.
TEST_F(CanvasTest, AFittedGridMakesItsCellsAsBigAsTheRoomAllows) {
    GameObject& rect = widget("grid", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -300});
    auto& grid = rect.addComponent<GridLayout>();
    grid.cellSize = {100, 130};
    grid.spacing = {20, 26};
    grid.columns = 3;  // not looked at
    grid.fit = true;
    grid.maxScale = 2.0f;
    for (int i = 0; i < 20; ++i) centred("cell" + std::to_string(i), {0, 0}, {10, 10}, &rect);
    const struct {
        int width, height;
        int columns;
    } screens[] = {{1280, 720, 10}, {2340, 1080, 10}, {720, 1280, 5}};  // tall: both 4 and 5 reach the cap
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        const PixelRect room = rectOf("grid", screen.width, screen.height);
        const PixelRect first = rectOf("cell0", screen.width, screen.height);
        EXPECT_NEAR(first.height / first.width, 1.3f, 1e-3f) << "the cells keep their shape";
        const float scale = CanvasLayout::scaleFactor(canvas(), screen.width, screen.height);
        // The cap in pixels: a cell width of 100 times maxScale 2 times the canvas scale, with a
        // little slack for rounding.
        EXPECT_LE(first.width, 200 * scale + 0.01f);
        int columns = 0;
        for (int i = 0; i < 20; ++i) {
            const PixelRect cell = rectOf("cell" + std::to_string(i), screen.width, screen.height);
            // Cells of the first row share its y exactly, and with twenty cells that row is always
            // full, so counting them gives the column count.
            if (cell.y == first.y) ++columns;
            EXPECT_GE(cell.x, room.x - 0.01f);
            EXPECT_GE(cell.y, room.y - 0.01f);
            EXPECT_LE(cell.x + cell.width, room.x + room.width + 0.01f);
            EXPECT_LE(cell.y + cell.height, room.y + room.height + 0.01f);
        }
        EXPECT_EQ(columns, screen.columns);
        // Filled across or down: the room left over is less than one more cell's step.
        const float across = room.width - (columns * first.width + (columns - 1) * first.width * 0.2f);
        // Rounds up, so a partly filled last row still counts: 20 cells in 10 columns give 2 rows,
        // and in 5 columns 4.
        const int rows = (20 + columns - 1) / columns;
        const float down = room.height - (rows * first.height + (rows - 1) * first.height * 0.2f);
        // Cells at the cap may leave room in both directions. At 720 x 1280 the scale is 0.5625,
        // so five cells of 112.5 with gaps of 22.5 take 652.5 of 663.75 pixels, and only the third
        // condition holds.
        EXPECT_TRUE(across < 1.0f || down < 1.0f || first.width >= 200 * scale - 0.01f) << across << " " << down;
    }
}

// A parent comes before its children and siblings keep the order they were made in, so what is
// later in the list is drawn on top. A child that is itself active is still left out when its
// parent is not.
TEST_F(CanvasTest, OnlyActiveObjectsAreLaidOutInDrawOrder) {
    GameObject& a = centred("a", {0, 0}, {10, 10});
    centred("a.child", {0, 0}, {10, 10}, &a);
    GameObject& hidden = centred("hidden", {0, 0}, {10, 10});
    centred("hidden.child", {0, 0}, {10, 10}, &hidden);
    centred("b", {0, 0}, {10, 10});
    hidden.setActive(false);
    std::vector<std::string> names;
    for (const auto& placed : CanvasLayout::layout(canvas(), 1280, 720)) names.push_back(placed.object->name());
    EXPECT_THAT(names, ElementsAre("Canvas", "a", "a.child", "b"));
    canvas().setActive(false);
    EXPECT_TRUE(CanvasLayout::layout(canvas(), 1280, 720).empty());
}

// Creation order decides what is in front. The back button spans 440 to 840 across and 160 to 560
// down, and the widgets made after it are tried over it, beside it and over another button.
TEST_F(CanvasTest, HitTestingFindsTheFrontMostButtonAndLetsNothingThroughABlocker) {
    int back = 0, front = 0, locked = 0, behindPanel = 0;
    button("back", {0, 0}, {400, 400}, &back);
    Button& frontButton = button("front", {0, 0}, {100, 100}, &front);
    // The label has no button of its own, so a tap on it has to be passed up to the button that
    // holds it.
    Text& label = centred("label", {0, 0}, {100, 40}, &frontButton.gameObject()).addComponent<Text>();
    label.text = "Play";
    button("locked", {300, 0}, {100, 100}, &locked).interactable = false;
    button("behindPanel", {-400, 0}, {100, 100}, &behindPanel);
    centred("panel", {-400, 0}, {300, 300}).addComponent<Image>();
    Image& glass = centred("glass", {0, 150}, {400, 100}).addComponent<Image>();
    // The image covers y 160 to 260 over the back button, and a tap at y 190 would stop at it if
    // it were still a target.
    glass.raycastTarget = false;

    struct Probe {
        const char* why;
        float x, y;
        const char* expected;  // null: no button
    };
    const Probe probes[] = {
        {"the front button over the back one", 640, 360, "front"},
        {"a label reaches the button it sits on", 640, 350, "front"},
        {"the back button around the front one", 640 + 150, 360, "back"},
        {"a look-through image lets taps pass", 640, 360 - 170, "back"},
        {"a locked button takes the tap and does nothing", 640 + 300, 360, nullptr},
        {"an image in front blocks the button behind it", 640 - 400, 360, nullptr},
        {"nothing there", 20, 20, nullptr},
    };
    // One layout serves all the probes, since nothing on the canvas changes between them.
    const auto layout = CanvasLayout::layout(canvas(), 1280, 720);
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.why);
        Button* hit = Canvas::buttonAt(layout, p.x, p.y);
        EXPECT_EQ(hit ? hit->name() : std::string("none"), p.expected ? p.expected : "none");
    }
}

TEST_F(CanvasTest, ATapClicksTheButtonItWasPressedAndReleasedOn) {
    int first = 0, second = 0;
    button("first", {-200, 0}, {100, 100}, &first);
    button("second", {200, 0}, {100, 100}, &second);
    frames(1);
    tap(440, 360);
    EXPECT_EQ(first, 1);
    // Press and release are handled in separate frames here, so the button pressed first has to be
    // remembered from one frame to the next.
    engine->input().pointer(440, 360, true);  // pressed on first, released on second: no click
    frames(1);
    engine->input().pointer(840, 360, false);
    frames(1);
    tap(100, 100);  // on nothing
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // The tap goes to the very spot where the button was, so a hit test that ignored the active
    // state would raise the count.
    canvas().findChild("second")->setActive(false);
    tap(840, 360);  // a hidden button is not there
    EXPECT_EQ(second, 0);
}

// All four pointer events wait for the same frame. The first release runs the listener that hides
// the menu and shows the list, so the second press must be tested against a new layout. With the
// layout from the start of the frame, the second tap would reach the open button again.
TEST_F(CanvasTest, ATapFollowsAChangedScreenWithinOneFrame) {
    // A click that swaps panels: the release of the next tap in the same frame meets the new panel.
    int opened = 0, closed = 0;
    GameObject& menu = centred("menu", {0, 0}, {1280, 720});
    GameObject& list = centred("list", {0, 0}, {1280, 720});
    list.setActive(false);
    button("open", {0, 0}, {100, 100}, &opened, &menu).onClick.addListener([&] {
        menu.setActive(false);
        list.setActive(true);
    });
    button("close", {0, 0}, {100, 100}, &closed, &list);
    frames(1);
    engine->input().pointer(640, 360, true);
    engine->input().pointer(640, 360, false);
    engine->input().pointer(640, 360, true);
    engine->input().pointer(640, 360, false);
    frames(1);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
}

// At 2560 x 1440 everything doubles. The four items are the button's face, its label, the slider's
// background and its fill. The fill is 25 / 100 of the 800-pixel bar, so 200 wide, and starts at
// the bar's left edge, 1280 - 400 = 880.
TEST_F(CanvasTest, TheDrawListShowsWhatIsActiveInPixels) {
    Button& play = centred("play", {0, 0}, {200, 80}).addComponent<Button>();
    Image& face = play.gameObject().addComponent<Image>();
    face.sprite = "button";
    face.color = {0.2f, 0.6f, 1.0f, 1.0f};
    Text& label = centred("label", {0, 0}, {200, 80}, &play.gameObject()).addComponent<Text>();
    label.text = "Play";
    label.fontSize = 40;
    auto& bar = centred("bar", {0, -200}, {400, 20}).addComponent<platform::ui::Slider>();
    bar.maxValue = 100;
    bar.setValue(25);
    // Inactive, so it must add no fifth item.
    centred("hidden", {0, 0}, {10, 10}).addComponent<Image>().gameObject().setActive(false);

    const std::vector<CanvasItem> items = CanvasDrawList::build(canvas(), 2560, 1440);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].sprite, "button");
    expectRect(items[0].rect, {1080, 640, 400, 160});
    EXPECT_EQ(items[1].kind, CanvasItem::Kind::Text);
    EXPECT_EQ(items[1].text, "Play");
    EXPECT_FLOAT_EQ(items[1].pixelSize, 80) << "font size scales with the screen";
    EXPECT_EQ(items[2].objectName, "bar");
    expectRect(items[3].rect, {880, 1100, 200, 40});  // a quarter filled

    play.interactable = false;
    // The face's blue is 1, so the result is the shade itself. Alpha is left alone, so a disabled
    // button darkens without turning see-through.
    const CanvasItem shaded = CanvasDrawList::build(canvas(), 1280, 720)[0];
    EXPECT_FLOAT_EQ(shaded.color.b, 1.0f * CanvasDrawList::kDisabledShade);
    EXPECT_FLOAT_EQ(shaded.color.a, 1.0f);
}

// Panel has no image and so draws nothing itself, which leaves the button's face, its label and
// the other image as items 0, 1 and 2.
TEST_F(CanvasTest, AHeldButtonIsDrawnPressedInWithItsLabel) {
    GameObject& panel = centred("panel", {0, 0}, {1280, 720});
    Button& play = centred("play", {0, 0}, {200, 80}, &panel).addComponent<Button>();
    play.gameObject().addComponent<Image>();
    Text& label = centred("label", {0, 0}, {200, 80}, &play.gameObject()).addComponent<Text>();
    label.text = "Play";
    label.fontSize = 40;
    centred("other", {0, -200}, {200, 80}, &panel).addComponent<Image>();
    const std::vector<CanvasItem> before = CanvasDrawList::build(canvas(), 1280, 720);
    // There is no release yet, and the frame must run before the list is built, because that is
    // when the press reaches the button.
    engine->input().pointer(640, 360, true);
    frames(1);
    const std::vector<CanvasItem> held = CanvasDrawList::build(canvas(), 1280, 720);
    ASSERT_EQ(held.size(), 3u);
    constexpr float s = CanvasDrawList::kPressedScale;
    // Shrinks about the button's centre: the left edge is 640 - 100 s and the width 200 s, so the
    // middle stays at 640 whatever the scale.
    expectRect(held[0].rect, {640 - 100 * s, 360 - 40 * s, 200 * s, 80 * s});
    EXPECT_FLOAT_EQ(held[1].pixelSize, 40 * s) << "its label shrinks with it";
    expectRect(held[2].rect, before[2].rect);
    EXPECT_TRUE(held[0].pressed && held[1].pressed) << "the button and its label are marked pushed in";
    EXPECT_FALSE(held[2].pressed || before[0].pressed);
    // The label sits two levels below the panel and still carries the panel's name, not its
    // button's.
    for (const CanvasItem& item : held) EXPECT_EQ(item.panel, "panel") << item.objectName;
    engine->input().pointer(640, 360, false);
    frames(1);
    // The release has to bring back the full size, with nothing of the pressed scale kept.
    expectRect(CanvasDrawList::build(canvas(), 1280, 720)[0].rect, before[0].rect);
}

// The second canvas is made later but moved to the scene that survives loading, so its item comes
// first: the order of scenes counts before the order of creation.
TEST_F(CanvasTest, AllCanvasesOfTheLiveScenesAreDrawn) {
    centred("a", {0, 0}, {10, 10}).addComponent<Image>();
    GameObject& other = scene().createObject("Other");
    other.addComponent<Canvas>();
    platform::dontDestroyOnLoad(other);
    scene().createObject("b", &other).addComponent<Image>();
    scene().createObject("NotACanvas").addComponent<Image>();
    std::vector<std::string> names;
    for (const CanvasItem& item : CanvasDrawList::buildAll(*engine)) names.push_back(item.objectName);
    EXPECT_THAT(names, ElementsAre("b", "a")) << "the kept-alive scene first, no object outside a canvas";
}

}  // namespace
}  // namespace pearlsea_test

namespace pearlsea_test {
namespace {

// Compares field by field and exactly, since both lists come from the same scene by the same
// arithmetic. A field added to CanvasItem is covered only once it is also compared here.
void expectSameItems(const std::vector<CanvasItem>& reused, const std::vector<CanvasItem>& fresh) {
    // Stops before the loop when the sizes differ, since indexing the shorter list would run past
    // its end.
    ASSERT_EQ(reused.size(), fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        SCOPED_TRACE(fresh[i].objectName);
        const CanvasItem& a = reused[i];
        const CanvasItem& b = fresh[i];
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.rect.x, b.rect.x);
        EXPECT_EQ(a.rect.y, b.rect.y);
        EXPECT_EQ(a.rect.width, b.rect.width);
        EXPECT_EQ(a.rect.height, b.rect.height);
        EXPECT_EQ(a.color, b.color);
        EXPECT_EQ(a.sprite, b.sprite);
        EXPECT_EQ(a.text, b.text);
        EXPECT_EQ(a.pixelSize, b.pixelSize);
        EXPECT_EQ(a.alignment, b.alignment);
        EXPECT_EQ(a.bold, b.bold);
        EXPECT_EQ(a.pressed, b.pressed);
        EXPECT_EQ(a.objectName, b.objectName);
        EXPECT_EQ(a.panel, b.panel);
    }
}

// The list of a frame is refilled in the memory of the last one: nothing of an item drawn there
// may be left on the item drawn in its place now.
TEST_F(CanvasTest, AListRefilledOverAnEarlierFrameMatchesOneBuiltAfresh) {
    // Long names and texts need memory of their own in a std::string, so a refilled item has an
    // old buffer to overwrite instead of a few inline characters.
    GameObject& panel = centred("a panel with a long name", {0, 0}, {1280, 720});
    Button& play = centred("the play button of the menu", {0, 100}, {200, 80}, &panel).addComponent<Button>();
    play.gameObject().addComponent<Image>().sprite = "a sprite with a long name";
    Text& label = centred("label", {0, 100}, {200, 80}, &play.gameObject()).addComponent<Text>();
    label.text = "A label longer than a short string";
    label.bold = true;
    label.alignment = platform::ui::TextAlign::Left;
    auto& bar = centred("bar", {0, -200}, {400, 20}, &panel).addComponent<platform::ui::Slider>();
    bar.maxValue = 100;
    bar.setValue(60);
    Image& plain = centred("plain", {0, -300}, {100, 20}).addComponent<Image>();

    // Both live outside the loop on purpose: each refill has to meet what the previous one left in
    // them.
    CanvasDrawList list;
    std::vector<CanvasItem> items;
    // The button is centred 100 units above the middle, at pixel (640, 260). Holding it makes the
    // first list contain pressed items.
    engine->input().pointer(640, 260, true);
    frames(1);
    list.buildAll(*engine, items);
    ASSERT_EQ(items.size(), 5u);
    // Without a pressed item at the start, the release step below would prove nothing about
    // clearing the flag.
    ASSERT_TRUE(items[0].pressed);

    struct Change {
        const char* why;
        std::function<void()> apply;
    };
    // The changes add up, so their order matters. The list goes from 5 items to 4 when the label
    // goes, to 3 when the bar is empty, and back to 4 when the label returns. It is thus refilled
    // at the same length, shorter and longer, and a slot that held text comes to hold an image.
    const Change changes[] = {
        {"the same frame again", [] {}},
        {"the button let go: it and its label are drawn as they are",
         [&] { engine->input().pointer(640, 260, false); }},
        {"the label gone: every later item moves up a place", [&] { label.gameObject().setActive(false); }},
        {"the bar empty: its fill is not drawn, the plain image takes its place", [&] { bar.setValue(0); }},
        {"the button disabled, the label back and the image restyled",
         [&] {
             play.interactable = false;
             label.gameObject().setActive(true);
             label.text = "Go";
             plain.sprite = "panel";
             plain.color = {0, 0, 0, 0.5f};
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.why);
        change.apply();
        frames(1);
        list.buildAll(*engine, items);
        // The static call builds a new list from the same engine state with no earlier frame
        // behind it, which makes it the reference for the refilled one.
        expectSameItems(items, CanvasDrawList::buildAll(*engine));
    }
}

}  // namespace
}  // namespace pearlsea_test
