#include "Refactoring/UI_Canvas.h"

#include "Advertising/AdsManager.h"
#include "FAnalytics/FAnalytics.h"
#include "Global.h"
#include "Levels.h"
#include "platform/engine/Engine.h"

namespace {

constexpr int kLevelsPerChapter = 20;
constexpr float kWinKeyPause = 0.5f;  // seconds of game time between two wins by the N key
constexpr const char* kLevelScene = "episode_1_2";

// The open-level count of a chapter; a chapter with no entry in the list has none open yet.
int OpenLevelCount(int chapter) {
    const std::vector<int> counts = Global::AvailLevel();
    return chapter >= 0 && chapter < static_cast<int>(counts.size())
               ? counts[static_cast<std::size_t>(chapter)]
               : 0;
}

}  // namespace

// ---- lifecycle ---------------------------------------------------------------------------------

void UI_Canvas::awake() {
    if (!Instance) {
        platform::dontDestroyOnLoad(gameObject());
        Instance = self<UI_Canvas>();
    } else if (Instance.get() != this) {
        platform::destroy(gameObject());
    }
}

void UI_Canvas::onEnable() {
    engine().scenes().sceneLoaded.add(
        platform::Action<platform::Scene&, platform::LoadSceneMode>::bind(
            this, &UI_Canvas::SceneManagerOnsceneLoaded));
}

void UI_Canvas::onDisable() {
    engine().scenes().sceneLoaded.remove(
        platform::Action<platform::Scene&, platform::LoadSceneMode>::bind(
            this, &UI_Canvas::SceneManagerOnsceneLoaded));
}

void UI_Canvas::start() {
    AdsManager::instance->onStart();
    LogEvent("GAME_STARTED");
    chaptersList.clear();
    levelsList.clear();
    Global::FIRST_START();
    ShowMenu();
}

void UI_Canvas::update() {
    const platform::Input& input = engine().input();
    if (input.key(platform::Key::N)) {
        const float now = engine().clock().time();
        if (timer < now) {
            timer = now + kWinKeyPause;
            Global::isWin = true;
            ShowResult();
        }
    }
    // Once per press: on a phone this is the back button, and a held key must not show the menu
    // (and restart the music, and send the event) on every frame.
    if (input.keyDown(platform::Key::Escape)) {
        Global::isPaused = true;
        ShowMenu();
    }
}

// ---- screens -----------------------------------------------------------------------------------

void UI_Canvas::DisableAll() {
    menu->setActive(false);
    chapters->setActive(false);
    levels->setActive(false);
    result->setActive(false);
    gameInterface->setActive(false);
    preloader->setActive(false);
    background->setActive(true);
}

void UI_Canvas::ShowMenu() {
    InterstitialCheck();
    LogEvent("MENU_SHOWS");
    DisableAll();
    menu->setActive(true);
    StopMusic();
    PlayMusic();
}

void UI_Canvas::ShowResult() {
    DisableAll();
    result->setActive(true);
    StopMusic();
    PlayMusic();
    if (Global::PERLS >= Global::TARGET) Global::isWin = true;
    if (Global::isWin) {
        LogEvent("LEVEL_ENDED_WIN_" + LevelNumbers());
        nextBtn->gameObject().setActive(true);
        if (Global::MUSIC()) PlaySound("victory");
        RecordWin();
        repeatBtn->gameObject().setActive(false);
    } else {
        LogEvent("LEVEL_ENDED_FAILED_" + LevelNumbers(), "isHealth",
                 Global::HEALTH == 0 ? "True" : "False");
        nextBtn->gameObject().setActive(false);
        repeatBtn->gameObject().setActive(true);
        if (Global::MUSIC()) {
            StopMusic();
            PlaySound("musiclose");
        }
    }
    youLose->setEnabled(!Global::isWin);
    victory->setEnabled(Global::isWin);
}

// Every win opens one more level of the chapter; the win that brings the count to exactly 20
// completes the chapter and moves on to level 1 of the next one.
void UI_Canvas::RecordWin() {
    const int chapter = Global::CHAPTER_CURRENT();
    std::vector<int> counts = Global::AvailLevel();
    if (chapter >= 0) {
        // A chapter past the end of the list (chapter 5 of the five-entry default) gets its entry
        // now, so that its progress is kept.
        if (static_cast<int>(counts.size()) <= chapter)
            counts.resize(static_cast<std::size_t>(chapter) + 1, 0);
        counts[static_cast<std::size_t>(chapter)] += 1;
        Global::AvailLevel(counts);
    } else {
        Log("UI_Canvas: CHAPTER_CURRENT " + std::to_string(chapter) +
            " has no level count; the win is not counted");
    }
    Global::LEVEL_CURRENT(Global::LEVEL_CURRENT() + 1);
    Log("Show result increase level " + std::to_string(Global::LEVEL_CURRENT()));
    if (chapter >= 0 && OpenLevelCount(chapter) == kLevelsPerChapter) {
        Global::LEVEL_CURRENT(1);
        Global::CHAPTER_CURRENT(Global::CHAPTER_CURRENT() + 1);
        Global::AvailChapters(Global::AvailChapters() + 1);
    }
}

void UI_Canvas::SceneManagerOnsceneLoaded(platform::Scene& scene, platform::LoadSceneMode) {
    if (scene.buildIndex() != 1) return;
    InterstitialCheck();
    StopMusic();
    PlayMusic();
    DisableAll();
    background->setActive(false);
    gameInterface->setActive(true);
    Interface->onStart();
    levelEnvironment->Init();
    LogEvent("LEVEL_STARTED_" + LevelNumbers());
}

void UI_Canvas::Quit() {
    engine().application().quit();
}

void UI_Canvas::Next() {
    LevelBtnPressed(Global::LEVEL_CURRENT());
}

// Replays the level just played: after a loss LEVEL_CURRENT is still that level.
void UI_Canvas::Repeat() {
    LevelBtnPressed(Global::LEVEL_CURRENT());
}

// ---- music -------------------------------------------------------------------------------------

void UI_Canvas::StopMusic() {
    for (const auto& track : music) track->stop();
}

// Level L plays track L - 1 (level 0 and below the first), round the list.
void UI_Canvas::PlayMusic() {
    if (music.empty()) platform::throwMissing("UI_Canvas has no music tracks");
    const int level = Global::LEVEL_CURRENT();
    const int index = level > 0 ? level - 1 : 0;
    music[static_cast<std::size_t>(index) % music.size()]->play();
}

// ---- chapter and level lists -------------------------------------------------------------------

void UI_Canvas::ShowChapters() {
    InterstitialCheck();
    LogEvent("CHAPTERS_SHOWS");
    click->play();
    DisableAll();
    chapters->setActive(true);
    OpenChapters();
}

void UI_Canvas::ShowLevels() {
    InterstitialCheck();
    LogEvent("LEVEL_SHOWS");
    click->play();
    DisableAll();
    levels->setActive(true);
    OpenLevels();
}

void UI_Canvas::ShowPreloader() {
    InterstitialCheck();
    LogEvent("PRELOADER_SHOWS");
    click->play();
    DisableAll();
    preloader->setActive(true);
    startRoutine(LoadLevel());
}

void UI_Canvas::OpenChapters() {
    ClearChapters();
    Log("Global.AvailLevel.Count " + std::to_string(Global::AvailLevel().size()));
    for (int num = 0; num < static_cast<int>(Global::AvailLevel().size()); ++num) {
        platform::Ref<platform::GameObject> made =
            platform::instantiate(chaptersPref->gameObject(), *chaptersRect);
        platform::Ref<UI_Chapters> button = made->componentRef<UI_Chapters>();
        chaptersList.push_back(button);  // listed first, so that a failed Init still gets cleared
        button->Init(platform::Action<int>::bind(this, &UI_Canvas::ChaptersBtnPressed), num,
                     num > Global::AvailChapters());
    }
}

void UI_Canvas::OpenLevels() {
    ClearLevels();
    for (int num = 0; num < kLevelsPerChapter; ++num) {
        platform::Ref<platform::GameObject> made =
            platform::instantiate(levelsPref->gameObject(), *levelsRect);
        platform::Ref<UI_Chapters> button = made->componentRef<UI_Chapters>();
        levelsList.push_back(button);
        button->Init(platform::Action<int>::bind(this, &UI_Canvas::LevelBtnPressed), num,
                     num > OpenLevelCount(Global::CHAPTER_CURRENT()));
    }
}

void UI_Canvas::ClearChapters() {
    for (const auto& button : chaptersList)
        if (button) platform::destroy(button->gameObject());
    chaptersList.clear();
}

void UI_Canvas::ClearLevels() {
    for (const auto& button : levelsList)
        if (button) platform::destroy(button->gameObject());
    levelsList.clear();
}

void UI_Canvas::ChaptersBtnPressed(int num) {
    Global::CHAPTER_CURRENT(num + 1);
    ShowLevels();
}

void UI_Canvas::LevelBtnPressed(int num) {
    InterstitialCheck();
    // Past level 20 without a chapter completion, any level button goes on to the next chapter.
    if (Global::LEVEL_CURRENT() > kLevelsPerChapter) {
        Global::CHAPTER_CURRENT(Global::CHAPTER_CURRENT() + 1);
        num = 1;
    }
    Global::LEVEL_CURRENT(num);
    ShowPreloader();
}

platform::Routine UI_Canvas::LoadLevel() {
    std::shared_ptr<platform::AsyncOperation> operation =
        engine().scenes().loadSceneAsync(kLevelScene);
    if (!operation) co_return;  // not in the build; the scene manager has said so
    while (!operation->isDone()) {
        const float percent = operation->progress() * 100.0f;
        fill->setValue(percent);
        fillTxt->text = "Loading... " + std::to_string(static_cast<int>(percent)) + "%";
        co_await platform::NextFrame{};
    }
    co_await platform::WaitUntilDone{operation};
}

// ---- helpers -----------------------------------------------------------------------------------

void UI_Canvas::InterstitialCheck() {
    if (AdsManager::instance->isInterstitialReady()) AdsManager::instance->ShowInterstitial("");
}

void UI_Canvas::LogEvent(const std::string& name, const std::string& param,
                         const std::string& value) {
    FAnalytics::Instance->LogEvent(name, param, value, false);
}

std::string UI_Canvas::LevelNumbers() {
    return std::to_string(Global::CHAPTER_CURRENT()) + "_" +
           std::to_string(Global::LEVEL_CURRENT());
}

void UI_Canvas::PlaySound(const char* objectName) {
    platform::GameObject::find(objectName)->componentRef<platform::AudioSource>()->play();
}

void UI_Canvas::Log(const std::string& line) {
    engine().console().log(line);
}
