#include "scenes/FrontEndScene.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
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
#include "scenes/WidgetKit.h"

namespace scenes {
namespace {

using platform::Color4;
using platform::GameObject;
using platform::Vector2;

// The look, in reference pixels of a 1280 x 720 screen.
const Color4 kSea{0.03f, 0.16f, 0.30f, 1.0f};
const Color4 kHint{0.85f, 0.95f, 1.0f, 1};
const Color4 kTitle{1.0f, 0.93f, 0.70f, 1.0f};
const Color4 kVictory{1.0f, 0.80f, 0.25f, 1.0f};
const Color4 kDefeat{0.85f, 0.25f, 0.25f, 1.0f};
const Vector2 kWideButton{360, 96};
const Vector2 kSmallButton{300, 84};
// White words; a button's caption, "Label", stretches over it.
const WidgetKit::Style kStyle{{1.0f, 1.0f, 1.0f, 1.0f}, "Label", 44, true};

Spot centred(Vector2 anchor, Vector2 position, Vector2 size) { return Spot::centred(anchor, position, size); }

// A title across the top of a panel, outlined and shadowed.
platform::ui::Text& title(const WidgetKit& kit, GameObject& parent, const std::string& text, float size = 72,
                          float y = -90) {
    auto& words = kit.label(kit.object(&parent, "Title", centred({0.5f, 1.0f}, {0, y}, {1000, 110})), text, size);
    words.color = kTitle;
    words.look = "title";
    return words;
}

// A line of words under a panel's title or on a card, a little taller than its letters.
platform::ui::Text& note(const WidgetKit& kit, GameObject& parent, const std::string& name, Vector2 anchor,
                         Vector2 position, const std::string& text, float size) {
    return kit.words(parent, name, centred(anchor, position, {900, size * 1.4f}), text, size);
}

// A hint under a panel's title, in the pale blue of hints.
platform::ui::Text& hint(const WidgetKit& kit, GameObject& panel, const std::string& name, float y,
                         const std::string& text, float size = 28) {
    auto& words = note(kit, panel, name, {0.5f, 1.0f}, {0, y}, text, size);
    words.color = kHint;
    return words;
}

void bindClick(platform::ui::Button& widget, UI_Canvas& controller, void (UI_Canvas::*operation)()) {
    // Through a reference, so that a click after the controller is gone stops with a message.
    widget.onClick.addListener([canvas = controller.self<UI_Canvas>(), operation] { ((*canvas).*operation)(); });
}

// ---- the chapter and level button templates ----------------------------------------------------

// A numbered button with a lock in its corner and a picture of its place, held outside every
// scene. The list lays the buttons out in its grid.
UI_Chapters& buttonTemplate(const WidgetKit& kit, const std::string& name, Vector2 size, float textSize) {
    platform::Scene& prefabs = kit.scene();
    GameObject& object = kit.object(nullptr, name, centred({0.5f, 0.5f}, {0, 0}, size));
    WidgetKit::face(object, "button");
    object.addComponent<platform::ui::Button>();
    auto& chapter = object.addComponent<UI_Chapters>();
    auto& tile = object.addComponent<scenes::ListTile>();

    auto& scenery = WidgetKit::image(prefabs.createObject("Place", &object), "");
    scenery.raycastTarget = false;
    tile.place = scenery.self<platform::ui::Image>();

    auto& numberText = kit.label(prefabs.createObject("Label", &object), "", textSize);
    numberText.look = "button";
    chapter.numberLabel = numberText.self<platform::ui::Text>();

    // In the top right corner, clear of the number, growing with the button.
    const float lockSide = std::min(size.x, size.y) * 0.34f;
    const Vector2 lockShare = Vector2{lockSide, lockSide} / size;
    GameObject& lock = prefabs.createObject("Lock", &object);
    WidgetKit::span(lock, Vector2{1, 1} - lockShare * 0.7f, Vector2{1, 1} + lockShare * 0.3f);
    WidgetKit::image(lock, "lock");
    chapter.lockIcon = lock.ref();
    return chapter;
}

// A chapter is a card: its place as a picture across the top, the number under it, and the levels
// won at the bottom.
UI_Chapters& chapterTemplate(const WidgetKit& kit) {
    UI_Chapters& chapter = buttonTemplate(kit, "ChapterButton", {200, 260}, 76);
    GameObject& card = chapter.gameObject();
    auto& tile = *card.getComponent<scenes::ListTile>();
    tile.chapter = true;
    WidgetKit::span(tile.place->gameObject(), {0.08f, 0.5f}, {0.92f, 0.93f});
    WidgetKit::span(chapter.numberLabel->gameObject(), {0, 0.2f}, {1, 0.5f});
    chapter.numberLabel->heightShare = 0.85f;
    GameObject& won = kit.scene().createObject("Count", &card);
    WidgetKit::span(won, {0, 0.04f}, {1, 0.22f});
    auto& count = kit.label(won, "", 30);
    count.color = kHint;
    count.heightShare = 0.62f;
    count.look = "button";
    count.raycastTarget = true;  // a tap on it reaches the card
    tile.count = count.self<platform::ui::Text>();
    return chapter;
}

// A level is a square with a strip of its place along the bottom.
UI_Chapters& levelTemplate(const WidgetKit& kit) {
    UI_Chapters& level = buttonTemplate(kit, "LevelButton", {100, 100}, 44);
    const auto& tile = *level.gameObject().getComponent<scenes::ListTile>();
    WidgetKit::span(tile.place->gameObject(), {0.14f, 0.1f}, {0.86f, 0.22f});
    WidgetKit::span(level.numberLabel->gameObject(), {0, 0.2f}, {1, 1});
    level.numberLabel->heightShare = 0.5f;
    return level;
}

// ---- panels ------------------------------------------------------------------------------------

void buildMenu(const WidgetKit& kit, GameObject& canvas, UI_Canvas& controller) {
    GameObject& menu = kit.panel(canvas, content::names::kMenuPanel);
    // The name as a logo: big outlined letters between two pearls, a line of promise under it.
    title(kit, menu, "Pearl Sea", 124, -130);
    kit.picture(menu, "LogoPearlLeft", "pearl", centred({0.5f, 1.0f}, {-400, -130}, {64, 64}));
    kit.picture(menu, "LogoPearlRight", "pearl", centred({0.5f, 1.0f}, {400, -130}, {64, 64}));
    hint(kit, menu, "Tagline", -222, "Collect the pearls. Dodge the schools.", 30);
    bindClick(kit.button(menu, "PlayButton", centred({0.5f, 0.5f}, {0, -20}, {400, 116}), "Play", "button_primary"),
              controller, &UI_Canvas::ShowChapters);
    bindClick(
        kit.button(menu, "QuitButton", centred({0.5f, 0.5f}, {0, -160}, kSmallButton), "Quit", "button_secondary"),
        controller, &UI_Canvas::Quit);
    // The speaker in the corner mutes and unmutes everything (M does the same).
    GameObject& speaker = kit.object(&menu, "SoundButton", centred({1, 1}, {-70, -70}, {88, 88}));
    WidgetKit::face(speaker, "speaker_on");
    speaker.addComponent<platform::ui::Button>();
    speaker.addComponent<platform::ui::MuteButton>();
    controller.menu = menu.ref();
}

// A list screen: a title and a hint over the grid of its buttons, Back under it.
struct ListScreen {
    const char* panel;
    const char* title;
    const char* hintName;
    const char* hint;
    const char* grid;
    Vector2 cell;
    Vector2 spacing;
    float maxScale;
    const char* back;
};

const ListScreen kChapterList{content::names::kChaptersPanel,
                              "Chapters",
                              "ChaptersHint",
                              "Win a chapter's levels to open the next",
                              "ChaptersRect",
                              {200, 260},
                              {32, 32},
                              1.45f,
                              "ChaptersBack"};
const ListScreen kLevelList{content::names::kLevelsPanel,
                            "Levels",
                            "LevelsHint",
                            "Win a level to open the next",
                            "LevelsRect",
                            {100, 100},
                            {20, 20},
                            2.2f,
                            "LevelsBack"};

// The list sits between the hint and Back, as wide as the screen: its grid makes the buttons as
// big as the room allows on any screen. Returns the panel and the grid's object.
std::pair<GameObject&, GameObject&> buildList(const WidgetKit& kit, GameObject& canvas, const ListScreen& list,
                                              UI_Canvas& controller, void (UI_Canvas::*back)()) {
    GameObject& panel = kit.panel(canvas, list.panel);
    title(kit, panel, list.title);
    hint(kit, panel, list.hintName, -178, list.hint);
    GameObject& rect = kit.scene().createObject(list.grid, &panel);
    WidgetKit::inset(rect, 60, 225, 60, 165);
    auto& grid = rect.addComponent<platform::ui::GridLayout>();
    grid.cellSize = list.cell;
    grid.spacing = list.spacing;
    grid.fit = true;
    grid.maxScale = list.maxScale;
    bindClick(kit.button(panel, list.back, centred({0, 0}, {190, 75}, kSmallButton), "Back", "button_secondary"),
              controller, back);
    return {panel, rect};
}

void buildChapters(const WidgetKit& kit, const WidgetKit& templates, GameObject& canvas, UI_Canvas& controller) {
    const auto [chapters, rect] = buildList(kit, canvas, kChapterList, controller, &UI_Canvas::ShowMenu);
    controller.chapters = chapters.ref();
    controller.chaptersRect = rect.ref();
    controller.chaptersPref = chapterTemplate(templates).self<UI_Chapters>();
}

void buildLevels(const WidgetKit& kit, const WidgetKit& templates, GameObject& canvas, UI_Canvas& controller) {
    const auto [levels, rect] = buildList(kit, canvas, kLevelList, controller, &UI_Canvas::ShowChapters);
    controller.levels = levels.ref();
    controller.levelsRect = rect.ref();
    controller.levelsPref = levelTemplate(templates).self<UI_Chapters>();
}

platform::Ref<platform::ui::Image> resultPicture(const WidgetKit& kit, GameObject& result, const std::string& name,
                                                 const std::string& sprite, Color4 color) {
    GameObject& object = kit.object(&result, name, centred({0.5f, 0.5f}, {0, 225}, {560, 140}));
    return WidgetKit::image(object, sprite, color).self<platform::ui::Image>();
}

// One of the result's three figures in a row on its card.
platform::Ref<platform::ui::Text> figure(const WidgetKit& kit, GameObject& card, const std::string& name, float x) {
    return kit.words(card, name, centred({0.5f, 0.5f}, {x, -30}, {250, 46}), "", 30).self<platform::ui::Text>();
}

void buildResult(const WidgetKit& kit, GameObject& canvas, UI_Canvas& controller) {
    GameObject& result = kit.panel(canvas, content::names::kResultPanel);
    controller.victory = resultPicture(kit, result, "VictoryPicture", "victory", kVictory);
    controller.youLose = resultPicture(kit, result, "DefeatPicture", "defeat", kDefeat);
    // How it went: why it ended, then pearls against the target, time left and health.
    GameObject& details = kit.picture(result, "ResultCard", "card", centred({0.5f, 0.5f}, {0, 62}, {760, 150}),
                                      {0.02f, 0.1f, 0.2f, 0.72f})
                              .gameObject();
    auto& reason = note(kit, details, "ResultReason", {0.5f, 0.5f}, {0, 36}, "", 36);
    reason.color = kTitle;
    controller.resultReason = reason.self<platform::ui::Text>();
    controller.resultPerls = figure(kit, details, content::names::kResultPerls, -255);
    controller.resultTime = figure(kit, details, content::names::kResultTime, 0);
    controller.resultHealth = figure(kit, details, "ResultHealth", 255);
    GameObject& ending = kit.object(&result, "ResultNote", centred({0.5f, 0.5f}, {0, -290}, {1000, 50}));
    controller.resultNote = kit.label(ending, "", 34).self<platform::ui::Text>();
    auto& next = kit.button(result, "NextButton", centred({0.5f, 0.5f}, {0, -95}, kWideButton), "Next");
    bindClick(next, controller, &UI_Canvas::Next);
    auto& repeat = kit.button(result, "RepeatButton", centred({0.5f, 0.5f}, {0, -95}, kWideButton), "Repeat");
    bindClick(repeat, controller, &UI_Canvas::Repeat);
    bindClick(kit.button(result, "ResultMenu", centred({0.5f, 0.5f}, {0, -215}, kWideButton), "Menu"), controller,
              &UI_Canvas::ShowMenu);
    controller.result = result.ref();
    controller.nextBtn = next.self<platform::ui::Button>();
    controller.repeatBtn = repeat.self<platform::ui::Button>();
}

void buildPreloader(const WidgetKit& kit, GameObject& canvas, UI_Canvas& controller) {
    GameObject& preloader = kit.panel(canvas, content::names::kPreloaderPanel);
    title(kit, preloader, "Pearl Sea", 110, -150);
    kit.picture(preloader, "LoadingPearl", "pearl", centred({0.5f, 0.5f}, {0, 110}, {70, 70}));
    GameObject& text = kit.object(&preloader, "ProgressText", centred({0.5f, 0.5f}, {0, 20}, {900, 70}));
    auto& words = kit.label(text, "Loading... 0%", 44);
    words.look = "outlined";
    controller.fillTxt = words.self<platform::ui::Text>();
    auto& slider =
        kit.bar(preloader, "ProgressBar", centred({0.5f, 0.5f}, {0, -60}, {720, 34}), {0.02f, 0.12f, 0.24f, 0.85f});
    slider.fillColor = {1.0f, 0.78f, 0.3f, 1.0f};
    controller.fill = slider.self<platform::ui::Slider>();
    controller.preloader = preloader.ref();
}

void buildSounds(const WidgetKit& kit, GameObject& canvas, UI_Canvas& controller) {
    using content::Sound;
    const content::SoundLibrary& library = content::SoundLibrary::shared();
    GameObject& sounds = kit.scene().createObject("Sounds", &canvas);
    kit.sound(sounds, "victory", library.clip(Sound::Victory));
    kit.sound(sounds, "musiclose", library.clip(Sound::Defeat));
    kit.sound(sounds, "click", library.clip(Sound::Click));
    kit.sound(sounds, "wrong", library.clip(Sound::Wrong));

    GameObject& tracks = kit.scene().createObject("Music", &canvas);
    for (int i = 0; i < library.musicTrackCount(); ++i)
        controller.music.push_back(kit.sound(tracks, "Track" + std::to_string(i + 1), library.musicTrack(i), true)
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

    const WidgetKit kit(scene, kStyle);
    // The chapter and level buttons are copied from templates outside every scene.
    const WidgetKit templates(platform::engine().prefabs(), kStyle);
    GameObject& background = kit.panel(canvas, content::names::kBackgroundPanel);
    WidgetKit::image(background, "background", kSea);
    controller.background = background.ref();

    buildMenu(kit, canvas, controller);
    buildChapters(kit, templates, canvas, controller);
    buildLevels(kit, templates, canvas, controller);
    buildResult(kit, canvas, controller);
    GameObject& hudPanel = kit.panel(canvas, content::names::kHudPanel);
    controller.gameInterface = hudPanel.ref();
    controller.Interface = buildHud(scene, hudPanel).self<Interface>();
    buildPreloader(kit, canvas, controller);
    buildSounds(kit, canvas, controller);
    controller.levelEnvironment = buildLevelEnvironment(scene, canvas).self<LevelEnvironment>();

    // What start-up shows; the controller's start switches the panels again.
    for (const auto& hidden :
         {controller.chapters, controller.levels, controller.result, controller.gameInterface, controller.preloader})
        hidden->setActive(false);
}

}  // namespace scenes
