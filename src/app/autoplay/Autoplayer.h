// A player made of code (--autoplay). It goes through the screens with the buttons it sees (the
// same clicks a script makes), picks the chapter and level the store says the player is at, and
// in a level steers with the keys A, D and S only: towards the pearls it sees, around the enemy
// schools it sees, over the power-ups that lie on its way or that it needs. After a result it
// goes on with Next or Repeat (or, sweeping, with the next level button); after a set number of
// results it leaves through the menu's Quit.
//
// It sees what a player sees (PlayerView and the HUD's labels), never moves an object or writes
// game state, never holds the win key N, and draws no number from the game's shared generator:
// its own small generator is seeded with the run's seed, so the same seed gives the same play.
// A skill profile (SkillProfile) makes it react later, notice less and press keys more coarsely;
// the default one, "ace", plays as it always has.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/autoplay/SkillProfile.h"
#include "app/sessions/InputScript.h"
#include "app/view/NameCache.h"
#include "app/view/PlayerView.h"

namespace platform {
class Engine;
namespace ui {
class Text;
}
}  // namespace platform

namespace app {

class Autoplayer {
public:
    using Command = InputScript::Command;
    static constexpr int kHeadings = 72;  // the headings it weighs, every 5 degrees from -180

    // levels: results after which it quits (0: plays on). chapter and level: what it picks on the
    // lists (chapter from 1). sweep: after each result it goes back through the menu and picks
    // the next level button, won or lost, instead of Next or Repeat.
    Autoplayer(int levels, int chapter, int level, bool sweep, std::uint32_t seed, SkillProfile skill = SkillProfile{});

    // The player's input for this frame, to be applied as a script's commands are.
    std::vector<Command> decide(platform::Engine& engine, int frame);

    int resultsSeen() const { return results_; }
    // From the next result on it leaves through the menu's Quit, as after its last level.
    void finish() { finishing_ = true; }

private:
    enum class Screen { None, Menu, Chapters, Levels, Preloader, Level, Result };
    struct Steer {
        bool left = false;
        bool right = false;
        bool brake = false;
    };

    // What bestAim needs of a sighting whatever the heading.
    struct Weighed {
        float bearing = 0;
        float factor = 0;      // its pull (or a school's push) before the heading's bell
        float width = 0;       // the bell's width, degrees
        float negligible = 0;  // the most its term can be far out on the bell
        bool enemy = false;
        bool inside = false;  // a pickup inside the turning circle
        const Sighting* seen = nullptr;
    };

    struct Aim {
        float heading = 0;  // degrees off the fish's heading
        float score = 0;
        const Sighting* target = nullptr;  // what pulls most that way
    };

    Screen screenOf(platform::Engine& engine) const;
    bool shown(platform::Engine& engine, std::string_view name) const;
    // Read at once: it points into the label.
    std::string_view labelText(platform::Engine& engine, std::string_view name) const;
    void onScreen(Screen screen, int frame, std::vector<Command>& out);
    void click(platform::Engine& engine, int frame, const std::string& name, int index, std::vector<Command>& out);
    int openButton(platform::Engine& engine, const std::string& list, int wanted) const;
    void pressScreens(platform::Engine& engine, Screen screen, int frame, std::vector<Command>& out);
    Steer steer(platform::Engine& engine);
    Aim bestAim(float yaw);
    void roughScores(const std::array<float, kHeadings>& base, std::array<float, kHeadings>& rough,
                     std::array<float, kHeadings>& size) const;
    float exactScore(float heading, float base) const;
    static float bellExponent(float heading, const Weighed& w);
    static float termOf(float exponent, const Weighed& w);  // a pickup's pull, a school's push
    bool lookingForClock() const;
    float timeUsed() const;  // share of the level's time gone, as the timer shows
    float worth(const Sighting& seen) const;
    void readHud(platform::Engine& engine);
    void hold(platform::Key key, bool down, int frame, std::vector<Command>& out, bool now = false);
    Steer reacted(const Steer& wanted);  // what the hands do, given the skill's reaction time

    int levels_;
    bool sweep_;
    int chapterButton_;
    int levelButton_;
    std::mt19937 random_;  // its own: the game's shared generator stays untouched
    SkillProfile skill_;
    bool finishing_ = false;
    float clock_ = 0;  // game time of the frame being decided
    struct Seen {
        float at;
        Steer steer;
    };
    std::deque<Seen> reactions_;                   // decisions not yet acted on, oldest first
    Steer acting_;                                 // the decision being acted on
    float keyChanged_[3] = {-1e9f, -1e9f, -1e9f};  // when each key last went down or up

    Screen screen_ = Screen::None;
    int screenSince_ = 0;
    int lastClick_ = -1000;
    int results_ = 0;
    bool held_[3] = {false, false, false};  // A, D, S

    mutable NameCache names_;  // what is on screen, looked up again only when it may have changed
    // The text component of each label read, kept while the same object still carries it.
    struct Label {
        std::string name;
        const platform::GameObject* object = nullptr;
        std::weak_ptr<const platform::ui::Text> text;
    };
    mutable std::vector<Label> labels_;
    PlayerView view_;
    std::vector<Weighed> weighed_;  // bestAim's, kept to spare an allocation a frame
    float aimYaw_ = 0;              // the world heading chosen last, degrees
    bool aiming_ = false;
    int nothingSeen_ = 0;  // frames with nothing worth swimming to
    int wanderTurn_ = 1;   // +1 right, -1 left, while searching
    int healthShown_ = 5;
    int secondsLeft_ = 0;
    int fullTime_ = 0;         // the timer as the level began
    bool clockTaken_ = false;  // the timer has gone back up in this level
    int pearlsNeeded_ = 0;     // as the HUD's count says
};

}  // namespace app
