#include "Interface.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "GameCue.h"
#include "Global.h"
#include "Movement.h"
#include "Refactoring/UI_Canvas.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"

using platform::GameObject;

void Interface::awake() {
    if (!Instance) Instance = self<Interface>();
}

void Interface::onStart() {
    Global::isWin = false;
    Global::PERLS = 0;
    Global::RELOAD();
    ShowHealth();
    SECONDS = Global::TIME_FOR_LEVEL;
    ShowPerlsCount();
    // A level left by Escape while paused still shows Resume and Finish; pressed in the new,
    // running level, Resume would pause it.
    ShowPauseButtons(false);
    Global::isPaused = false;
}

void Interface::update() {
    if (Global::isPaused) return;
    const int now = static_cast<int>(std::trunc(platform::engine().clock().time()));
    if (lasttime < now) {
        --SECONDS;
        lasttime = now;
        GameCue::raise({.kind = GameCue::Kind::Countdown, .value = SECONDS});
    }
    // The countdown's text is made once a second, not every frame.
    if (SECONDS != timerSeconds_) {
        timerText_ = TimerText(SECONDS);
        timerSeconds_ = SECONDS;
    }
    if (Timer->text != timerText_) Timer->text = timerText_;
    if (!isLevelOver()) return;
    platform::engine().console().log("Show result " + std::to_string(SECONDS) + " " + std::to_string(Global::HEALTH) +
                                     " " + std::to_string(Global::TARGET));
    Global::isPaused = true;
    UI_Canvas::Instance->ShowResult();
}

// At or over the target: two pearls taken between two ticks must not step over it and leave a
// won level running.
bool Interface::isLevelOver() const { return Global::PERLS >= Global::TARGET || Global::HEALTH == 0 || SECONDS == 0; }

std::string Interface::TimerText(int seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

void Interface::PauseGame() {
    Global::isPaused = !Global::isPaused;
    ShowPauseButtons(Global::isPaused);
    UI_Canvas::Instance->StopMusic();
    // Back in the level, its track starts again, as at the level's start.
    if (!Global::isPaused) UI_Canvas::Instance->PlayMusic();
}

void Interface::FinishGame() {
    ShowPauseButtons(false);
    UI_Canvas::Instance->ShowMenu();
}

void Interface::ShowPauseButtons(bool shown) {
    Pause->gameObject().setActive(shown);
    Finish->gameObject().setActive(shown);
    if (pausedShade) pausedShade->setActive(shown);
}

void Interface::ShowHealth() {
    for (std::size_t i = 0; i < healths.size(); ++i) {
        // An icon listed twice follows its first place in the list.
        std::size_t first = 0;
        while (healths[first].get() != healths[i].get()) ++first;
        healths[i]->setActive(static_cast<int>(first) < Global::HEALTH);
    }
    if (!healthNumber) return;
    const int beyond = Global::HEALTH - static_cast<int>(healths.size());
    healthNumber->text = beyond > 0 ? "+" + std::to_string(beyond) : std::string();
}

void Interface::DAMAGE() {
    GameCue::raise({.kind = GameCue::Kind::Hit, .value = Global::HEALTH, .at = Movement::POSITION});
    GameObject::find("damage")->componentRef<platform::AudioSource>()->play();
    if (Global::HEALTH >= 1) ShowHealth();
}

void Interface::HEALING() {
    const int before = Global::HEALTH;
    Global::HEALTH = 5;
    GameCue::raise({.kind = GameCue::Kind::Heal,
                    .value = Global::HEALTH,
                    .change = Global::HEALTH - before,
                    .at = Movement::POSITION});
    ShowHealth();
}

void Interface::RECOVERTIME() {
    const int before = SECONDS;
    SECONDS = Global::TIME_FOR_LEVEL;
    GameCue::raise(
        {.kind = GameCue::Kind::TimeBack, .value = SECONDS, .change = SECONDS - before, .at = Movement::POSITION});
}

void Interface::ShowPerlsCount() {
    Perls->text = std::to_string(Global::PERLS) + "/" + std::to_string(Global::TARGET);
    // No target, no progress: a target of 0 must not divide by zero.
    slider->value =
        Global::TARGET > 0 ? static_cast<float>(Global::PERLS) * 100.0f / static_cast<float>(Global::TARGET) : 0.0f;
    GameCue::raise(
        {.kind = GameCue::Kind::Pearls, .value = Global::PERLS, .target = Global::TARGET, .at = Movement::POSITION});
}
