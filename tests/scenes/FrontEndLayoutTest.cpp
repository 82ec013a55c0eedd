// Where the screens put things on the phones players have: the lists fill the room under their
// title, the chapter cards say where and how far, the HUD leaves the middle of the top open and
// keeps clear of a wide phone's edges.
#include <gtest/gtest.h>

#include <algorithm>

#include "Interface.h"
#include "LevelEnvironment.h"
#include "scenes/FrontEndFixture.h"
#include "scenes/ListTile.h"

namespace pearlsea_test {
namespace {

using platform::ui::CanvasLayout;
using platform::ui::PixelRect;

struct Screen {
    int width, height;
};
const Screen kScreens[] = {{800, 480}, {1280, 720}, {2340, 1080}, {720, 1280}};

std::string sizeOf(const Screen& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class FrontEndLayoutTest : public FrontEndTest {
protected:
    std::vector<platform::ui::LaidOutObject> layout(const Screen& s) {
        return CanvasLayout::layout(canvasObject(), s.width, s.height);
    }
    PixelRect rectIn(const std::vector<platform::ui::LaidOutObject>& laid, const platform::GameObject& object) {
        for (const auto& placed : laid)
            if (placed.object == &object) return placed.rect;
        ADD_FAILURE() << object.name() << " is not laid out";
        return {};
    }
    // The buttons of a list fill the room between the hint and Back: the lowest reaches into the
    // lower third of the screen (they used to end above 64 %), none overlaps another, the hint or
    // Back, all are on the screen.
    void expectListFills(const std::vector<platform::Ref<UI_Chapters>>& list, const char* hint, const char* back) {
        ASSERT_FALSE(list.empty());
        for (const Screen& s : kScreens) {
            SCOPED_TRACE(sizeOf(s));
            const auto laid = layout(s);
            const PixelRect hintRect = rectIn(laid, *engine->findByName(hint));
            const PixelRect backRect = rectIn(laid, *engine->findByName(back));
            float lowest = 0;
            std::vector<PixelRect> rects;
            for (const auto& button : list) rects.push_back(rectIn(laid, button->gameObject()));
            for (std::size_t i = 0; i < rects.size(); ++i) {
                const PixelRect& r = rects[i];
                lowest = std::max(lowest, r.y + r.height);
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= s.width && r.y + r.height <= s.height) << i;
                EXPECT_FALSE(overlap(r, backRect)) << "button " << i << " under Back";
                EXPECT_GT(r.y, hintRect.y + hintRect.height * 0.5f) << "button " << i << " over the hint";
                for (std::size_t j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(overlap(r, rects[j])) << i << " " << j;
            }
            EXPECT_GT(lowest, 0.68f * static_cast<float>(s.height)) << "the lower third of the screen is left empty";
        }
    }
};

TEST_F(FrontEndLayoutTest, TheListsFillTheScreenOnEveryPhone) {
    boot();
    Global::AvailLevel({1, 20, 7, 0, 0});
    Global::AvailChapters(2);
    canvas().ShowChapters();
    frames(1);
    expectListFills(canvas().chaptersList, "ChaptersHint", "ChaptersBack");
    Global::CHAPTER_CURRENT(2);
    canvas().ShowLevels();
    frames(1);
    expectListFills(canvas().levelsList, "LevelsHint", "LevelsBack");
}

// A chapter card shows the levels won from the stored progress and the place of its next level;
// a level button the place it is played in. Nothing stored changes for it.
TEST_F(FrontEndLayoutTest, ChapterCardsShowTheLevelsWonAndTheirPlace) {
    boot();
    Global::AvailLevel({1, 20, 7, 0, 0});
    Global::AvailChapters(2);
    const std::string stored = platform::PlayerPrefs::getString("AvailLevel");
    canvas().ShowChapters();
    frames(2);
    const char* won[] = {"20/20", "7/20", "0/20", "0/20", "0/20"};
    const int places[] = {0, LevelEnvironment::SetIndex(7), 0, 0, 0};
    ASSERT_EQ(canvas().chaptersList.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const auto& tile = *canvas().chaptersList[i]->getComponent<scenes::ListTile>();
        EXPECT_EQ(tile.count->text, won[i]) << "chapter " << i + 1;
        EXPECT_EQ(tile.place->sprite, "place_" + std::to_string(places[i])) << "chapter " << i + 1;
    }
    EXPECT_LT(canvas().chaptersList[3]->getComponent<scenes::ListTile>()->place->color.a, 1.0f) << "locked: dimmed";
    Global::CHAPTER_CURRENT(2);
    canvas().ShowLevels();
    frames(1);
    for (int num : {0, 1, 2, 7, 19})
        EXPECT_EQ(canvas().levelsList[static_cast<std::size_t>(num)]->getComponent<scenes::ListTile>()->place->sprite,
                  "place_" + std::to_string(LevelEnvironment::SetIndex(num)))
            << "level button " << num;
    EXPECT_EQ(platform::PlayerPrefs::getString("AvailLevel"), stored);
}

TEST(ListTile, ReadsTheLevelsWonWithoutTrustingTheStoredText) {
    const struct {
        const char* stored;
        int chapter, won;
    } cases[] = {
        {R"({"levels":[1,20,7,0,0]})", 2, 7},
        {R"({"levels":[1,20,7,0,0]})", 1, 20},
        {R"({"levels":[1,25,-3]})", 1, 20},  // past the chapter's end: all of it
        {R"({"levels":[1,25,-3]})", 2, 0},   // below nothing: nothing
        {R"({"levels":[1,2]})", 4, 0},       // a chapter the list does not reach
        {"not json", 1, 0},
        {"", 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scenes::ListTile::levelsWon(c.stored, c.chapter), c.won) << c.stored << " " << c.chapter;
}

// The middle of the top (where the far water is drawn) holds no HUD; what is there stays in the
// top eighth of the screen, and on a phone over 2:1 at least 4 % of the width from the sides.
TEST_F(FrontEndLayoutTest, TheHudLeavesTheMiddleOfTheTopOpenAndKeepsClearOfTheEdges) {
    boot();
    // Laid out as shown, without running a frame: a level with no time set would end at once.
    canvas().menu->setActive(false);
    canvas().gameInterface->setActive(true);
    const platform::GameObject* panel = canvas().gameInterface.get();
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(sizeOf(s));
        const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
        const PixelRect middleTop{0.3f * w, 0, 0.4f * w, 0.2f * h};
        const bool wide = w > 2 * h;
        int checked = 0;
        for (const auto& placed : layout(s)) {
            const PixelRect& r = placed.rect;
            if (placed.object == panel || !placed.object->parent() || r.width >= w) continue;
            bool inHud = false;
            for (const platform::GameObject* at = placed.object; at; at = at->parent()) inHud = inHud || at == panel;
            if (!inHud) continue;
            ++checked;
            EXPECT_FALSE(overlap(r, middleTop)) << placed.object->name();
            if (r.y < 0.5f * h) {
                EXPECT_LT(r.y + r.height, 0.125f * h) << placed.object->name();
            }
            if (wide) {
                EXPECT_GE(r.x, 0.04f * w) << placed.object->name();
                EXPECT_LE(r.x + r.width, 0.96f * w) << placed.object->name();
            }
        }
        EXPECT_GE(checked, 12) << "the timer, hearts, pearl count, bar, plates and pause toggle";
    }
}

TEST_F(FrontEndLayoutTest, ResumeIsThePausesLeadingButton) {
    boot();
    canvas().menu->setActive(false);
    canvas().gameInterface->setActive(true);
    Interface& hud = *canvas().Interface;
    hud.PauseGame();
    ASSERT_TRUE(hud.Pause->gameObject().activeInHierarchy());
    const auto laid = layout({1280, 720});
    const PixelRect resume = rectIn(laid, hud.Pause->gameObject()), finish = rectIn(laid, hud.Finish->gameObject());
    EXPECT_EQ(hud.Pause->getComponent<platform::ui::Image>()->sprite, "button_primary");
    EXPECT_EQ(hud.Finish->getComponent<platform::ui::Image>()->sprite, "button_secondary");
    EXPECT_GT(resume.width * resume.height, 1.5f * finish.width * finish.height);
    EXPECT_LT(resume.y, finish.y) << "Resume first";
    hud.PauseGame();
}

}  // namespace
}  // namespace pearlsea_test
