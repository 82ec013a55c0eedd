#include "scenes/FrontEndScene.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "Refactoring/UI_Canvas.h"
#include "Refactoring/UI_Chapters.h"
#include "content/SceneNames.h"
#include "content/SoundLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/MuteButton.h"
#include "platform/ui/UiWidgets.h"
#include "scenes/EnvironmentContent.h"
#include "scenes/HudContent.h"
#include "scenes/ListTile.h"
#include "scenes/ServicesContent.h"

namespace scenes {
namespace {

using platform::Color4;
using platform::GameObject;
using platform::Vector2;

// The look, in reference pixels of a 1280 x 720 screen.
const Color4 kSea{0.03f, 0.16f, 0.30f, 1.0f};
const Color4 kButton{0.10f, 0.55f, 0.72f, 1.0f};
const Color4 kPrimary{1.0f, 0.62f, 0.18f, 1.0f};
const Color4 kHint{0.85f, 0.95f, 1.0f, 1};
const Color4 kLabel{1.0f, 1.0f, 1.0f, 1.0f};
const Color4 kTitle{1.0f, 0.93f, 0.70f, 1.0f};
const Color4 kVictory{1.0f, 0.80f, 0.25f, 1.0f};
const Color4 kDefeat{0.85f, 0.25f, 0.25f, 1.0f};
const Vector2 kWideButton{360, 96};
constexpr float kButtonText = 44;

// ---- widgets -----------------------------------------------------------------------------------

platform::ui::RectTransform& place(GameObject& object, Vector2 anchor, Vector2 position, Vector2 size) {
    auto& rect = object.addComponent<platform::ui::RectTransform>();
    rect.anchorMin = anchor;
    rect.anchorMax = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

void stretch(GameObject& object) {
    auto& rect = object.addComponent<platform::ui::RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
}

// Fills the parent but for margins (reference pixels) on each side.
void inset(GameObject& object, float left, float top, float right, float bottom) {
    auto& rect = object.addComponent<platform::ui::RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {-(left + right), -(top + bottom)};
    rect.anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

// Covers the share of the parent between the anchors.
void span(GameObject& object, Vector2 anchorMin, Vector2 anchorMax) {
    auto& rect = object.addComponent<platform::ui::RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.sizeDelta = {0, 0};
}

GameObject& panel(platform::Scene& scene, const std::string& name, GameObject& canvas) {
    GameObject& object = scene.createObject(name, &canvas);
    stretch(object);
    return object;
}

platform::ui::Text& label(GameObject& object, const std::string& text, float size, Color4 color = kLabel) {
    auto& widget = object.addComponent<platform::ui::Text>();
    widget.text = text;
    widget.fontSize = size;
    widget.color = color;
    widget.bold = true;
    return widget;
}

// A title across the top of a panel, outlined and shadowed.
platform::ui::Text& title(platform::Scene& scene, GameObject& parent, const std::string& text, float size = 72) {
    GameObject& object = scene.createObject("Title", &parent);
    place(object, {0.5f, 1.0f}, {0, -90}, {1000, 110});
    auto& words = label(object, text, size, kTitle);
    words.look = "title";
    return words;
}

// A picture that takes no taps (what lies under it still gets them).
platform::ui::Image& picture(platform::Scene& scene, GameObject& parent, const std::string& name,
                             const std::string& look, Vector2 anchor, Vector2 position, Vector2 size,
                             Color4 color = {1, 1, 1, 1}) {
    GameObject& object = scene.createObject(name, &parent);
    place(object, anchor, position, size);
    auto& image = object.addComponent<platform::ui::Image>();
    image.sprite = look;
    image.color = color;
    image.raycastTarget = false;
    return image;
}

// A line of words under a panel's title or on a card.
platform::ui::Text& note(platform::Scene& scene, GameObject& parent, const std::string& name, Vector2 position,
                         const std::string& text, float size, Color4 color = kLabel, Vector2 anchor = {0.5f, 0.5f}) {
    GameObject& object = scene.createObject(name, &parent);
    place(object, anchor, position, {900, size * 1.4f});
    auto& words = label(object, text, size, color);
    words.raycastTarget = false;
    return words;
}

// A button with a centred label; clicking it calls the controller's operation.
// look: "button", "button_primary" (the one to press: warm, inviting) or "button_secondary".
platform::ui::Button& button(platform::Scene& scene, const std::string& name, GameObject& parent, Vector2 anchor,
                             Vector2 position, const std::string& text, const std::string& look = "button",
                             Vector2 size = kWideButton) {
    GameObject& object = scene.createObject(name, &parent);
    place(object, anchor, position, size);
    auto& face = object.addComponent<platform::ui::Image>();
    face.sprite = look;
    face.color = look == "button_primary" ? kPrimary : kButton;
    auto& widget = object.addComponent<platform::ui::Button>();
    GameObject& caption = scene.createObject("Label", &object);
    stretch(caption);
    label(caption, text, kButtonText).look = "button";
    return widget;
}

void bindClick(platform::ui::Button& widget, UI_Canvas& controller, void (UI_Canvas::*operation)()) {
    // Through a reference, so that a click after the controller is gone stops with a message.
    widget.onClick.addListener([canvas = controller.self<UI_Canvas>(), operation] { ((*canvas).*operation)(); });
}

// ---- sounds ------------------------------------------------------------------------------------

platform::AudioSource& sound(platform::Scene& scene, const std::string& name, GameObject& parent,
                             platform::AudioClipHandle clip, bool loop = false) {
    auto& source = scene.createObject(name, &parent).addComponent<platform::AudioSource>();
    source.clip = std::move(clip);
    source.loop = loop;
    return source;
}

// ---- the chapter and level button templates ----------------------------------------------------

// A numbered button with a lock in its corner and a picture of its place, held outside every
// scene. The list lays the buttons out in its grid.
UI_Chapters& buttonTemplate(platform::Engine& engine, const std::string& name, Vector2 size, float textSize) {
    platform::Scene& prefabs = engine.prefabs();
    GameObject& object = prefabs.createObject(name);
    place(object, {0.5f, 0.5f}, {0, 0}, size);
    auto& face = object.addComponent<platform::ui::Image>();
    face.sprite = "button";
    face.color = kButton;
    object.addComponent<platform::ui::Button>();
    auto& chapter = object.addComponent<UI_Chapters>();
    auto& tile = object.addComponent<scenes::ListTile>();

    GameObject& picture = prefabs.createObject("Place", &object);
    auto& scenery = picture.addComponent<platform::ui::Image>();
    scenery.raycastTarget = false;
    tile.place = scenery.self<platform::ui::Image>();

    GameObject& number = prefabs.createObject("Label", &object);
    auto& numberText = label(number, "", textSize);
    numberText.look = "button";
    chapter.numberLabel = numberText.self<platform::ui::Text>();

    // In the top right corner, clear of the number, growing with the button.
    const float lockSide = std::min(size.x, size.y) * 0.34f;
    const Vector2 lockShare = Vector2{lockSide, lockSide} / size;
    GameObject& lock = prefabs.createObject("Lock", &object);
    span(lock, Vector2{1, 1} - lockShare * 0.7f, Vector2{1, 1} + lockShare * 0.3f);
    lock.addComponent<platform::ui::Image>().sprite = "lock";
    chapter.lockIcon = lock.ref();
    return chapter;
}

// A chapter is a card: its place as a picture across the top, the number under it, and the levels
// won at the bottom.
UI_Chapters& chapterTemplate(platform::Engine& engine) {
    UI_Chapters& chapter = buttonTemplate(engine, "ChapterButton", {200, 260}, 76);
    GameObject& card = chapter.gameObject();
    auto& tile = *card.getComponent<scenes::ListTile>();
    tile.chapter = true;
    span(tile.place->gameObject(), {0.08f, 0.5f}, {0.92f, 0.93f});
    span(chapter.numberLabel->gameObject(), {0, 0.2f}, {1, 0.5f});
    chapter.numberLabel->heightShare = 0.85f;
    GameObject& won = engine.prefabs().createObject("Count", &card);
    span(won, {0, 0.04f}, {1, 0.22f});
    auto& count = label(won, "", 30, kHint);
    count.heightShare = 0.62f;
    count.look = "button";
    count.raycastTarget = true;  // a tap on it reaches the card
    tile.count = count.self<platform::ui::Text>();
    return chapter;
}

// A level is a square with a strip of its place along the bottom.
UI_Chapters& levelTemplate(platform::Engine& engine) {
    UI_Chapters& level = buttonTemplate(engine, "LevelButton", {100, 100}, 44);
    const auto& tile = *level.gameObject().getComponent<scenes::ListTile>();
    span(tile.place->gameObject(), {0.14f, 0.1f}, {0.86f, 0.22f});
    span(level.numberLabel->gameObject(), {0, 0.2f}, {1, 1});
    level.numberLabel->heightShare = 0.5f;
    return level;
}

// ---- panels ------------------------------------------------------------------------------------

void buildMenu(platform::Scene& scene, GameObject& canvas, UI_Canvas& controller) {
    GameObject& menu = panel(scene, content::names::kMenuPanel, canvas);
    // The name as a logo: big outlined letters between two pearls, a line of promise under it.
    title(scene, menu, "Pearl Sea", 124).gameObject().getComponent<platform::ui::RectTransform>()->anchoredPosition = {
        0, -130};
    picture(scene, menu, "LogoPearlLeft", "pearl", {0.5f, 1.0f}, {-400, -130}, {64, 64});
    picture(scene, menu, "LogoPearlRight", "pearl", {0.5f, 1.0f}, {400, -130}, {64, 64});
    note(scene, menu, "Tagline", {0, -222}, "Collect the pearls. Dodge the schools.", 30, kHint, {0.5f, 1.0f});
    bindClick(button(scene, "PlayButton", menu, {0.5f, 0.5f}, {0, -20}, "Play", "button_primary", {400, 116}),
              controller, &UI_Canvas::ShowChapters);
    bindClick(button(scene, "QuitButton", menu, {0.5f, 0.5f}, {0, -160}, "Quit", "button_secondary", {300, 84}),
              controller, &UI_Canvas::Quit);
    // The speaker in the corner mutes and unmutes everything (M does the same).
    GameObject& speaker = scene.createObject("SoundButton", &menu);
    place(speaker, {1, 1}, {-70, -70}, {88, 88});
    auto& face = speaker.addComponent<platform::ui::Image>();
    face.sprite = "speaker_on";
    face.color = kButton;
    speaker.addComponent<platform::ui::Button>();
    speaker.addComponent<platform::ui::MuteButton>();
    controller.menu = menu.ref();
}

// A list between the title and its hint above and the Back button below, as wide as the screen:
// its grid makes the buttons as big as the room allows on any screen.
GameObject& listArea(platform::Scene& scene, GameObject& panel, const std::string& name, Vector2 cell, Vector2 spacing,
                     float maxScale) {
    GameObject& rect = scene.createObject(name, &panel);
    inset(rect, 60, 225, 60, 165);
    auto& grid = rect.addComponent<platform::ui::GridLayout>();
    grid.cellSize = cell;
    grid.spacing = spacing;
    grid.fit = true;
    grid.maxScale = maxScale;
    return rect;
}

void buildChapters(platform::Scene& scene, GameObject& canvas, UI_Canvas& controller) {
    GameObject& chapters = panel(scene, content::names::kChaptersPanel, canvas);
    title(scene, chapters, "Chapters");
    note(scene, chapters, "ChaptersHint", {0, -178}, "Win a chapter's levels to open the next", 28, kHint,
         {0.5f, 1.0f});
    GameObject& rect = listArea(scene, chapters, "ChaptersRect", {200, 260}, {32, 32}, 1.45f);
    bindClick(button(scene, "ChaptersBack", chapters, {0, 0}, {190, 75}, "Back", "button_secondary", {300, 84}),
              controller, &UI_Canvas::ShowMenu);
    controller.chapters = chapters.ref();
    controller.chaptersRect = rect.ref();
    controller.chaptersPref = chapterTemplate(platform::engine()).self<UI_Chapters>();
}

void buildLevels(platform::Scene& scene, GameObject& canvas, UI_Canvas& controller) {
    GameObject& levels = panel(scene, content::names::kLevelsPanel, canvas);
    title(scene, levels, "Levels");
    note(scene, levels, "LevelsHint", {0, -178}, "Win a level to open the next", 28, kHint, {0.5f, 1.0f});
    GameObject& rect = listArea(scene, levels, "LevelsRect", {100, 100}, {20, 20}, 2.2f);
    bindClick(button(scene, "LevelsBack", levels, {0, 0}, {190, 75}, "Back", "button_secondary", {300, 84}), controller,
              &UI_Canvas::ShowChapters);
    controller.levels = levels.ref();
    controller.levelsRect = rect.ref();
    controller.levelsPref = levelTemplate(platform::engine()).self<UI_Chapters>();
}

platform::ui::Image& resultPicture(platform::Scene& scene, GameObject& result, const std::string& name,
                                   const std::string& sprite, Color4 color) {
    GameObject& object = scene.createObject(name, &result);
    place(object, {0.5f, 0.5f}, {0, 225}, {560, 140});
    auto& picture = object.addComponent<platform::ui::Image>();
    picture.sprite = sprite;
    picture.color = color;
    return picture;
}

void buildResult(platform::Scene& scene, GameObject& canvas, UI_Canvas& controller) {
    GameObject& result = panel(scene, content::names::kResultPanel, canvas);
    controller.victory =
        resultPicture(scene, result, "VictoryPicture", "victory", kVictory).self<platform::ui::Image>();
    controller.youLose = resultPicture(scene, result, "DefeatPicture", "defeat", kDefeat).self<platform::ui::Image>();
    // How it went: why it ended, then pearls against the target, time left and health.
    GameObject& details =
        picture(scene, result, "ResultCard", "card", {0.5f, 0.5f}, {0, 62}, {760, 150}, {0.02f, 0.1f, 0.2f, 0.72f})
            .gameObject();
    controller.resultReason = note(scene, details, "ResultReason", {0, 36}, "", 36, kTitle).self<platform::ui::Text>();
    controller.resultPerls =
        note(scene, details, content::names::kResultPerls, {-255, -30}, "", 30).self<platform::ui::Text>();
    controller.resultTime =
        note(scene, details, content::names::kResultTime, {0, -30}, "", 30).self<platform::ui::Text>();
    controller.resultHealth = note(scene, details, "ResultHealth", {255, -30}, "", 30).self<platform::ui::Text>();
    for (const auto& words : {controller.resultPerls, controller.resultTime, controller.resultHealth})
        words->gameObject().getComponent<platform::ui::RectTransform>()->sizeDelta = {250, 46};
    GameObject& ending = scene.createObject("ResultNote", &result);
    place(ending, {0.5f, 0.5f}, {0, -290}, {1000, 50});
    controller.resultNote = label(ending, "", 34).self<platform::ui::Text>();
    auto& next = button(scene, "NextButton", result, {0.5f, 0.5f}, {0, -95}, "Next");
    bindClick(next, controller, &UI_Canvas::Next);
    auto& repeat = button(scene, "RepeatButton", result, {0.5f, 0.5f}, {0, -95}, "Repeat");
    bindClick(repeat, controller, &UI_Canvas::Repeat);
    bindClick(button(scene, "ResultMenu", result, {0.5f, 0.5f}, {0, -215}, "Menu"), controller, &UI_Canvas::ShowMenu);
    controller.result = result.ref();
    controller.nextBtn = next.self<platform::ui::Button>();
    controller.repeatBtn = repeat.self<platform::ui::Button>();
}

void buildPreloader(platform::Scene& scene, GameObject& canvas, UI_Canvas& controller) {
    GameObject& preloader = panel(scene, content::names::kPreloaderPanel, canvas);
    title(scene, preloader, "Pearl Sea", 110)
        .gameObject()
        .getComponent<platform::ui::RectTransform>()
        ->anchoredPosition = {0, -150};
    picture(scene, preloader, "LoadingPearl", "pearl", {0.5f, 0.5f}, {0, 110}, {70, 70});
    GameObject& text = scene.createObject("ProgressText", &preloader);
    place(text, {0.5f, 0.5f}, {0, 20}, {900, 70});
    auto& words = label(text, "Loading... 0%", 44);
    words.look = "outlined";
    controller.fillTxt = words.self<platform::ui::Text>();
    GameObject& bar = scene.createObject("ProgressBar", &preloader);
    place(bar, {0.5f, 0.5f}, {0, -60}, {720, 34});
    auto& slider = bar.addComponent<platform::ui::Slider>();
    slider.minValue = 0;
    slider.maxValue = 100;
    slider.backgroundColor = {0.02f, 0.12f, 0.24f, 0.85f};
    slider.fillColor = {1.0f, 0.78f, 0.3f, 1.0f};
    controller.fill = slider.self<platform::ui::Slider>();
    controller.preloader = preloader.ref();
}

void buildSounds(platform::Scene& scene, GameObject& canvas, UI_Canvas& controller) {
    using content::Sound;
    const content::SoundLibrary& library = content::SoundLibrary::shared();
    GameObject& sounds = scene.createObject("Sounds", &canvas);
    sound(scene, "victory", sounds, library.clip(Sound::Victory));
    sound(scene, "musiclose", sounds, library.clip(Sound::Defeat));
    sound(scene, "click", sounds, library.clip(Sound::Click));
    sound(scene, "wrong", sounds, library.clip(Sound::Wrong));

    GameObject& tracks = scene.createObject("Music", &canvas);
    for (int i = 0; i < library.musicTrackCount(); ++i)
        controller.music.push_back(sound(scene, "Track" + std::to_string(i + 1), tracks, library.musicTrack(i), true)
                                       .self<platform::AudioSource>());
}

}  // namespace

void buildFrontEndScene(platform::Scene& scene) {
    buildServices(scene);

    GameObject& canvas = scene.createObject("Canvas");
    canvas.addComponent<platform::ui::Canvas>();
    auto& controller = canvas.addComponent<UI_Canvas>();
    // The screen buttons' own click, played inside every screen change.
    auto& click = canvas.addComponent<platform::AudioSource>();
    click.clip = content::SoundLibrary::shared().clip(content::Sound::Click);
    controller.click = click.self<platform::AudioSource>();

    GameObject& background = panel(scene, content::names::kBackgroundPanel, canvas);
    auto& sea = background.addComponent<platform::ui::Image>();
    sea.sprite = "background";
    sea.color = kSea;
    controller.background = background.ref();

    buildMenu(scene, canvas, controller);
    buildChapters(scene, canvas, controller);
    buildLevels(scene, canvas, controller);
    buildResult(scene, canvas, controller);
    GameObject& hudPanel = panel(scene, content::names::kHudPanel, canvas);
    controller.gameInterface = hudPanel.ref();
    controller.Interface = buildHud(scene, hudPanel).self<Interface>();
    buildPreloader(scene, canvas, controller);
    buildSounds(scene, canvas, controller);
    controller.levelEnvironment = buildLevelEnvironment(scene, canvas).self<LevelEnvironment>();

    // What start-up shows; the controller's start switches the panels again.
    for (const auto& hidden :
         {controller.chapters, controller.levels, controller.result, controller.gameInterface, controller.preloader})
        hidden->setActive(false);
}

}  // namespace scenes
