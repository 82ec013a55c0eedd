// The level HUD and the level rules: countdown, pearls, health, the end of a level. It sits on the
// HUD panel, which is active only while a level is shown, so its frame tick runs only then.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/UiWidgets.h"

class Interface : public platform::ComponentOf<Interface> {
public:
    platform::Ref<platform::ui::Text> Timer;                   // the countdown
    platform::Ref<platform::ui::Text> Perls;                   // "collected/target"
    platform::Ref<platform::ui::Button> Pause;                 // shown only while paused
    platform::Ref<platform::ui::Button> Finish;                // shown only while paused
    std::vector<platform::Ref<platform::GameObject>> healths;  // health icons, in display order
    platform::Ref<platform::ui::Slider> slider;                // pearl progress, 0 to 100
    // Display only: health beyond the icons as a number, and the dimming shown while paused. May be
    // left unset.
    platform::Ref<platform::ui::Text> healthNumber;
    platform::Ref<platform::GameObject> pausedShade;

    // The HUD of the game, which the level components report to (pearls, damage, power-ups):
    // the first Interface made, or the next one once it is gone.
    static inline platform::Ref<Interface> Instance;

    static inline int SECONDS = 40;  // seconds left in the level
    int lasttime = 0;                // whole second of game time of the last count; never reset

    void awake() override;
    void onStart();
    void update() override;
    void PauseGame();
    void FinishGame();
    void ShowHealth();
    void DAMAGE();
    void HEALING();
    void RECOVERTIME();
    void ShowPerlsCount();

    // The countdown as minutes and seconds, two digits each ("05:00", "00:07").
    static std::string TimerText(int seconds);

private:
    bool isLevelOver() const;
    void ShowPauseButtons(bool shown);  // Resume (the Pause field) and Finish

    std::string timerText_;                               // TimerText(timerSeconds_)
    int timerSeconds_ = std::numeric_limits<int>::min();  // none made yet
};
