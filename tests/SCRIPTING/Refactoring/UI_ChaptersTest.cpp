/*
 * Drives a chapter button through its click event and checks what the press does. The fixture
 * builds a scene with two sound objects and a button that carries UI_Chapters, a lock icon and a
 * label. Each test calls Init with a callback, an index and a locked flag, then invokes onClick.
 * An open button passes its index to the callback and plays "click"; a locked one plays "wrong"
 * and leaves the callback alone. Pressed records the calls so that their order against the sound
 * can be checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Refactoring/UI_Chapters.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"

using ::testing::ElementsAre;

namespace {

struct Pressed {
    std::vector<int> numbers;
    std::vector<int> clicksHeardBefore;  // the "click" sound's plays when the callback ran
    platform::AudioSource* click = nullptr;
    void onPress(int num) {
        numbers.push_back(num);
        clicksHeardBefore.push_back(click->playCount());
    }
};

class UI_ChaptersTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<platform::Engine>();
        engine->console().setEcho(false);
        engine->scenes().addScene("test", [](platform::Scene&) {});
        engine->scenes().loadScene("test");
        platform::Scene& scene = engine->activeScene();
        click = &scene.createObject("click").addComponent<platform::AudioSource>();
        wrong = &scene.createObject("wrong").addComponent<platform::AudioSource>();
        platform::GameObject& object = scene.createObject("ChapterButton");
        button = &object.addComponent<platform::ui::Button>();
        chapter = &object.addComponent<UI_Chapters>();
        chapter->lockIcon = scene.createObject("Lock", &object).ref();
        chapter->numberLabel =
            scene.createObject("Label", &object).addComponent<platform::ui::Text>().self<platform::ui::Text>();
        // Must be set before any press, because onPress reads the play count through this pointer.
        pressed.click = click;
    }
    platform::Action<int> callback() { return platform::Action<int>::bind(&pressed, &Pressed::onPress); }

    std::unique_ptr<platform::Engine> engine;
    platform::AudioSource* click = nullptr;
    platform::AudioSource* wrong = nullptr;
    platform::ui::Button* button = nullptr;
    UI_Chapters* chapter = nullptr;
    Pressed pressed;
};

TEST_F(UI_ChaptersTest, AnOpenButtonCallsBackWithItsNumberThenClicks) {
    chapter->Init(callback(), 3, false);
    EXPECT_FALSE(chapter->lockIcon->activeSelf());
    EXPECT_EQ(chapter->numberLabel->text, "4") << "players count from 1";
    button->onClick.invoke();
    EXPECT_THAT(pressed.numbers, ElementsAre(3));
    // A count of 0 here and 1 after the press shows that the callback runs before the click sound
    // plays.
    EXPECT_THAT(pressed.clicksHeardBefore, ElementsAre(0));
    EXPECT_EQ(click->playCount(), 1);
    EXPECT_EQ(wrong->playCount(), 0);
}

TEST_F(UI_ChaptersTest, InitReplacesTheHandlerOfAnEarlierInit) {
    chapter->Init(callback(), 0, false);
    chapter->Init(callback(), 1, true);
    EXPECT_TRUE(chapter->lockIcon->activeSelf());
    // Two Init calls must leave one listener; if they added up, the open handler of the first call
    // would still report 0 on a locked button.
    EXPECT_EQ(button->onClick.listenerCount(), 1u);
    button->onClick.invoke();
    EXPECT_TRUE(pressed.numbers.empty()) << "a locked button calls nothing";
    EXPECT_EQ(wrong->playCount(), 1);
    EXPECT_EQ(click->playCount(), 0);

    chapter->Init(callback(), 2, false);
    button->onClick.invoke();
    EXPECT_THAT(pressed.numbers, ElementsAre(2));
    EXPECT_EQ(wrong->playCount(), 1);
}

TEST_F(UI_ChaptersTest, AMissingSoundObjectStopsTheHandler) {
    // Deactivating the object is enough to make the locked press throw; it need not be destroyed.
    engine->activeScene().findObject("wrong")->setActive(false);
    chapter->Init(callback(), 0, true);
    EXPECT_THROW(button->onClick.invoke(), platform::MissingReference);
}

}  // namespace
