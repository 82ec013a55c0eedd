#include "Refactoring/UI_Canvas.h"

#include <algorithm>
#include <limits>

#include "Advertising/AdsManager.h"
#include "FAnalytics/FAnalytics.h"
#include "GameCue.h"
#include "Global.h"
#include "Levels.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/engine/Engine.h"

namespace {

constexpr int kLevelsPerChapter = Global::kLevelsPerChapter;
constexpr float kWinKeyPause = 0.5f;  // seconds of game time between two wins by the N key
constexpr const char* kLevelScene = "episode_1_2";
constexpr const char* kChaptersEndedNote = "All five chapters done! Pick any chapter to play it again.";

// The open-level count of a chapter; a chapter with no entry in the list has none open yet.
int OpenLevelCount(const std::vector<int>& counts, int chapter) {
    return chapter >= 0 && chapter < static_cast<int>(counts.size()) ? counts[static_cast<std::size_t>(chapter)] : 0;
}

// Stored numbers may sit at the integer limit: they stop there instead of wrapping round.
int OneMore(int value) { return value == std::numeric_limits<int>::max() ? value : value + 1; }

// Display only: a list button's face says whether it is done, the one to play now, or locked.
void ShowListState(UI_Chapters& button, int num, int openCount) {
    platform::ui::Image* face = button.getComponent<platform::ui::Image>();
    if (face) face->sprite = num < openCount ? "list_done" : num == openCount ? "list_current" : "list_locked";
    if (num > openCount && button.numberLabel) button.numberLabel->color.a = 0.45f;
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
    platform::engine().scenes().sceneLoaded.add(
        platform::Action<platform::Scene&, platform::LoadSceneMode>::bind(this, &UI_Canvas::SceneManagerOnsceneLoaded));
}

void UI_Canvas::onDisable() {
    platform::engine().scenes().sceneLoaded.remove(
        platform::Action<platform::Scene&, platform::LoadSceneMode>::bind(this, &UI_Canvas::SceneManagerOnsceneLoaded));
}

void UI_Canvas::start() {
    AdsManager::instance->onStart();
    LogEvent("GAME_STARTED");
    chaptersList.clear();
    levelsList.clear();
    Global::FIRST_START();
    Global::RepairProgress(Global::FirstRead::LeavesItAbsent);
    ShowMenu();
}

void UI_Canvas::update() {
    const platform::Input& input = platform::engine().input();
    if (input.key(platform::Key::N)) {
        const float now = platform::engine().clock().time();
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
    GameCue::raise({.kind = GameCue::Kind::LevelEnded, .won = Global::isWin});
    chaptersEnded = false;
    if (resultNote) resultNote->text.clear();
    if (Global::isWin) {
        LogEvent("LEVEL_ENDED_WIN_" + LevelNumbers());
        nextBtn->gameObject().setActive(true);
        if (Global::MUSIC()) PlaySound("victory");
        RecordWin();
        repeatBtn->gameObject().setActive(false);
    } else {
        LogEvent("LEVEL_ENDED_FAILED_" + LevelNumbers(), "isHealth", Global::HEALTH == 0 ? "True" : "False");
        nextBtn->gameObject().setActive(false);
        repeatBtn->gameObject().setActive(true);
        if (Global::MUSIC()) {
            StopMusic();
            PlaySound("musiclose");
        }
    }
    youLose->setEnabled(!Global::isWin);
    victory->setEnabled(Global::isWin);
    ShowResultDetails();
}

// What the player reads under the picture: why the level ended, and the three counters.
void UI_Canvas::ShowResultDetails() {
    if (resultReason)
        resultReason->text = Global::PERLS >= Global::TARGET ? "Target reached!"
                             : Global::isWin                 ? "Level skipped"
                             : Global::HEALTH <= 0           ? "Out of health!"
                             : ::Interface::SECONDS <= 0     ? "Time is up!"
                                                             : "Level left";
    if (resultPerls)
        resultPerls->text = "Pearls " + std::to_string(Global::PERLS) + "/" + std::to_string(Global::TARGET);
    if (resultTime) resultTime->text = "Time left " + ::Interface::TimerText(std::max(0, ::Interface::SECONDS));
    if (resultHealth) resultHealth->text = "Health " + std::to_string(std::max(0, Global::HEALTH));
}

// Every win opens one more level of the chapter; the win that brings the count to exactly 20
// completes the chapter, and so does a win past level 20 of the last chapter, which has no level
// beyond. What one win reads and writes is one step for the store, also for another game on it:
// a store that cannot take it at once runs it again on what is stored by then.
void UI_Canvas::RecordWin() {
    const WinOutcome outcome = platform::PlayerPrefs::update(&UI_Canvas::StoreWin);
    if (outcome.lastChapterEnded) {
        chaptersEnded = true;
        if (resultNote) resultNote->text = kChaptersEndedNote;
    }
    // Said once the win is recorded: it is on disk when the store takes it, at once or, while the
    // store cannot take writes (it says so on the console and through saving()), once it can.
    Log("Show result increase level " + std::to_string(outcome.nextLevel));
}

UI_Canvas::WinOutcome UI_Canvas::StoreWin() {
    std::vector<int> counts = Global::RepairProgress();
    const int chapter = Global::CHAPTER_CURRENT();  // 0 to 5 once repaired
    const int nextLevel = OneMore(Global::LEVEL_CURRENT());
    // Chapter 5 has no entry in the five-entry default list: it gets one now, so that its
    // progress is kept.
    if (static_cast<int>(counts.size()) <= chapter) counts.resize(static_cast<std::size_t>(chapter) + 1, 0);
    int& count = counts[static_cast<std::size_t>(chapter)];
    count = OneMore(count);
    Global::AvailLevel(counts);
    Global::LEVEL_CURRENT(nextLevel);
    const bool lastLevelsEnd = chapter >= Global::kChapters && nextLevel > kLevelsPerChapter;
    const bool completed = count == kLevelsPerChapter || lastLevelsEnd;
    if (completed) CompleteChapter(chapter);
    return {nextLevel, completed && chapter >= Global::kChapters};
}

// Level 1 of the next chapter; the last chapter has none, and ends the run of chapters instead.
void UI_Canvas::CompleteChapter(int chapter) {
    Global::LEVEL_CURRENT(1);
    if (chapter >= Global::kChapters) return;
    Global::CHAPTER_CURRENT(chapter + 1);
    Global::AvailChapters(OneMore(Global::AvailChapters()));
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

void UI_Canvas::Quit() { platform::engine().application().quit(); }

void UI_Canvas::Next() {
    if (chaptersEnded) {
        ShowChapters();
        return;
    }
    LevelBtnPressed(Global::LEVEL_CURRENT());
}

// Replays the level just played: after a loss LEVEL_CURRENT is still that level.
void UI_Canvas::Repeat() { LevelBtnPressed(Global::LEVEL_CURRENT()); }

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

// The stored counts are read once per list; the list shows the chapters the game has, however
// long the stored list is.
void UI_Canvas::OpenChapters() {
    ClearChapters();
    const std::vector<int> counts = Global::RepairProgress();
    Log("Global.AvailLevel.Count " + std::to_string(counts.size()));
    const int shown = std::min(static_cast<int>(counts.size()), Global::kChapters);
    const int open = Global::AvailChapters();
    for (int num = 0; num < shown; ++num) {
        platform::Ref<platform::GameObject> made = platform::instantiate(chaptersPref->gameObject(), *chaptersRect);
        platform::Ref<UI_Chapters> button = made->componentRef<UI_Chapters>();
        chaptersList.push_back(button);  // listed first, so that a failed Init still gets cleared
        button->Init(platform::Action<int>::bind(this, &UI_Canvas::ChaptersBtnPressed), num, num > open);
        ShowListState(*button, num, open);
    }
}

void UI_Canvas::OpenLevels() {
    ClearLevels();
    const std::vector<int> counts = Global::RepairProgress();
    const int count = OpenLevelCount(counts, Global::CHAPTER_CURRENT());
    for (int num = 0; num < kLevelsPerChapter; ++num) {
        platform::Ref<platform::GameObject> made = platform::instantiate(levelsPref->gameObject(), *levelsRect);
        platform::Ref<UI_Chapters> button = made->componentRef<UI_Chapters>();
        levelsList.push_back(button);
        button->Init(platform::Action<int>::bind(this, &UI_Canvas::LevelBtnPressed), num, num > count);
        ShowListState(*button, num, count);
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
    // The last chapter ends at level 20, as its completion does: on to the chapter list.
    if (num > kLevelsPerChapter && Global::CHAPTER_CURRENT() >= Global::kChapters) {
        ShowChapters();
        return;
    }
    InterstitialCheck();
    // Past level 20 without a chapter completion, any level button goes on to the next chapter;
    // the last chapter has no next one.
    if (Global::LEVEL_CURRENT() > kLevelsPerChapter && Global::CHAPTER_CURRENT() < Global::kChapters) {
        Global::CHAPTER_CURRENT(Global::CHAPTER_CURRENT() + 1);
        num = 1;
    }
    Global::LEVEL_CURRENT(num);
    ShowPreloader();
}

platform::Routine UI_Canvas::LoadLevel() {
    std::shared_ptr<platform::AsyncOperation> operation = platform::engine().scenes().loadSceneAsync(kLevelScene);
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

void UI_Canvas::LogEvent(const std::string& name, const std::string& param, const std::string& value) {
    FAnalytics::Instance->LogEvent(name, param, value, false);
}

std::string UI_Canvas::LevelNumbers() {
    return std::to_string(Global::CHAPTER_CURRENT()) + "_" + std::to_string(Global::LEVEL_CURRENT());
}

void UI_Canvas::PlaySound(const char* objectName) {
    platform::GameObject::find(objectName)->componentRef<platform::AudioSource>()->play();
}

void UI_Canvas::Log(const std::string& line) { platform::engine().console().log(line); }
