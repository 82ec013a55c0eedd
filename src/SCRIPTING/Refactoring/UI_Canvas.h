// The one screen controller, kept alive across scene loads: menu, chapter and level lists,
// preloader and level load, the level screen, the result with the progression a win records,
// background music, and the N (win) and Escape (menu) keys.
#pragma once

#include <string>
#include <vector>

#include "Interface.h"
#include "LevelEnvironment.h"
#include "Refactoring/UI_Chapters.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiWidgets.h"

class UI_Canvas : public platform::ComponentOf<UI_Canvas> {
public:
    static inline platform::Ref<UI_Canvas> Instance;

    platform::Ref<::Interface> Interface;
    platform::Ref<LevelEnvironment> levelEnvironment;
    platform::Ref<platform::GameObject> menu;
    platform::Ref<platform::GameObject> chapters;
    platform::Ref<platform::GameObject> levels;
    platform::Ref<platform::GameObject> result;
    platform::Ref<platform::GameObject> background;
    platform::Ref<platform::GameObject> gameInterface;
    platform::Ref<platform::GameObject> preloader;
    platform::Ref<platform::ui::Button> nextBtn;
    platform::Ref<platform::ui::Button> repeatBtn;
    platform::Ref<UI_Chapters> chaptersPref;
    platform::Ref<UI_Chapters> levelsPref;
    platform::Ref<platform::GameObject> chaptersRect;
    platform::Ref<platform::GameObject> levelsRect;
    std::vector<platform::Ref<UI_Chapters>> chaptersList;
    std::vector<platform::Ref<UI_Chapters>> levelsList;
    platform::Ref<platform::ui::Image> youLose;
    platform::Ref<platform::ui::Image> victory;
    // A line under the result picture; says when the last chapter is completed. May be left unset.
    platform::Ref<platform::ui::Text> resultNote;
    platform::Ref<platform::ui::Slider> fill;
    platform::Ref<platform::ui::Text> fillTxt;
    platform::Ref<platform::AudioSource> click;
    std::vector<platform::Ref<platform::AudioSource>> music;
    float timer = 0;  // game time before which the win key is ignored
    // Display only: the result screen's lines beside its picture. May be left unset.
    platform::Ref<platform::ui::Text> resultReason;
    platform::Ref<platform::ui::Text> resultPerls;
    platform::Ref<platform::ui::Text> resultTime;
    platform::Ref<platform::ui::Text> resultHealth;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;

    void ShowMenu();
    void ShowResult();
    void StopMusic();
    void PlayMusic();
    void Quit();
    void Next();
    void Repeat();
    void ShowChapters();
    void ShowLevels();
    void ShowPreloader();
    platform::Routine LoadLevel();

private:
    void SceneManagerOnsceneLoaded(platform::Scene& scene, platform::LoadSceneMode mode);
    void DisableAll();
    void OpenChapters();
    void OpenLevels();
    void ClearChapters();
    void ClearLevels();
    void ChaptersBtnPressed(int num);
    void LevelBtnPressed(int num);

    void InterstitialCheck();
    void ShowResultDetails();
    struct WinOutcome {
        int nextLevel = 0;
        bool lastChapterEnded = false;
    };
    void RecordWin();
    // The win's reads and writes of the store alone, so that the store may run them again.
    static WinOutcome StoreWin();
    static void CompleteChapter(int chapter);

    bool chaptersEnded = false;  // the result shown completed the last chapter: Next goes to the list
    static void LogEvent(const std::string& name, const std::string& param = "", const std::string& value = "");
    static std::string LevelNumbers();
    static void PlaySound(const char* objectName);
    void Log(const std::string& line);
};
