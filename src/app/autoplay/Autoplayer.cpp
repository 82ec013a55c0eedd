#include "app/autoplay/Autoplayer.h"

#include <algorithm>
#include <cmath>

#include "content/SceneNames.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiWidgets.h"

namespace app {
namespace {

constexpr int kThinkFrames = 12;     // a look at a new screen before pressing on it
constexpr int kRetryFrames = 120;    // a press that changed nothing is tried again
constexpr float kTurnRadius = 5.8f;  // the fish's circle at cruising speed, full turn
constexpr float kDeadBand = 3.0f;    // degrees off the aim that need no turn
constexpr float kDegrees = 57.29578f;

float wrap(float degrees) {
    while (degrees > 180.0f) degrees -= 360.0f;
    while (degrees < -180.0f) degrees += 360.0f;
    return degrees;
}

// Weights found by playing many levels: near pearls first, schools given a wide berth, the clock
// sought once most of the time is gone.
constexpr float kNearness = 15.0f;     // distance at which a pickup's pull falls to a third
constexpr float kSchoolFear = 4.0f;
constexpr float kInsideTurn = 0.3f;    // pull left to a pickup inside the turning circle
constexpr float kAimWidth = 4.0f;      // half the width of the heading band that reaches a pickup
constexpr float kMaxWidth = 20.0f;     // ... however near it is
constexpr float kSnap = 60.0f;         // how far off the best heading its main pickup may lie
constexpr float kStarWorth = 0.7f;
constexpr float kClockWorth = 5.0f;
constexpr float kClockFrom = 0.5f;     // share of the time used from which the clock pulls hard
constexpr float kClockSearch = 0.7f;   // share of the time used from which it is looked for
constexpr int kClockSearchTime = 20;   // in levels of at least this many seconds

float lobe(float off, float width) { return std::exp(-0.5f * (off / width) * (off / width)); }

// A point the fish cannot reach without braking: inside the circle it turns on towards that side.
bool insideTurn(const Sighting& seen) {
    const float side = std::sin(seen.bearing / kDegrees) * seen.distance;
    const float ahead = std::cos(seen.bearing / kDegrees) * seen.distance;
    const float fromCentre = std::hypot(std::fabs(side) - kTurnRadius, ahead);
    return fromCentre < kTurnRadius * 0.9f;
}

bool shown(platform::Engine& engine, const std::string& name) { return engine.findByName(name) != nullptr; }

// The digits of a label's text read as one number ("00:25" after its colon gives 25).
int digitsOf(std::string_view text) {
    int value = 0;
    for (char c : text)
        if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    return value;
}

std::string labelText(platform::Engine& engine, const std::string& name) {
    const platform::GameObject* object = engine.findByName(name);
    const auto* label = object ? object->getComponent<platform::ui::Text>() : nullptr;
    return label ? label->text : std::string();
}

}  // namespace

Autoplayer::Autoplayer(int levels, int chapter, int level, bool sweep, std::uint32_t seed)
    : levels_(levels),
      sweep_(sweep),
      chapterButton_(std::clamp(chapter - 1, 0, 4)),
      levelButton_(std::clamp(level, 0, 19)),
      random_(seed) {}

Autoplayer::Screen Autoplayer::screenOf(platform::Engine& engine) const {
    if (shown(engine, content::names::kResultPanel)) return Screen::Result;
    if (shown(engine, content::names::kHudPanel)) return Screen::Level;
    if (shown(engine, content::names::kPreloaderPanel)) return Screen::Preloader;
    if (shown(engine, content::names::kLevelsPanel)) return Screen::Levels;
    if (shown(engine, content::names::kChaptersPanel)) return Screen::Chapters;
    if (shown(engine, content::names::kMenuPanel)) return Screen::Menu;
    return Screen::None;
}

std::vector<Autoplayer::Command> Autoplayer::decide(platform::Engine& engine, int frame) {
    std::vector<Command> out;
    const Screen screen = screenOf(engine);
    if (screen != screen_) onScreen(screen, frame, out);
    if (screen == Screen::Level) {
        const Steer wanted = steer(engine);
        hold(platform::Key::A, wanted.left, frame, out);
        hold(platform::Key::D, wanted.right, frame, out);
        hold(platform::Key::S, wanted.brake, frame, out);
    } else {
        pressScreens(engine, screen, frame, out);
    }
    return out;
}

void Autoplayer::onScreen(Screen screen, int frame, std::vector<Command>& out) {
    if (screen_ == Screen::Level) {
        hold(platform::Key::A, false, frame, out);
        hold(platform::Key::D, false, frame, out);
        hold(platform::Key::S, false, frame, out);
    }
    if (screen == Screen::Result) {
        ++results_;
        if (sweep_ && ++levelButton_ > 19) {
            levelButton_ = 0;
            chapterButton_ = (chapterButton_ + 1) % 5;
        }
    }
    if (screen == Screen::Level) {
        aiming_ = false;
        nothingSeen_ = 0;
        fullTime_ = 0;
        secondsLeft_ = 0;
        clockTaken_ = false;
    }
    screen_ = screen;
    screenSince_ = frame;
}

void Autoplayer::pressScreens(platform::Engine& engine, Screen screen, int frame, std::vector<Command>& out) {
    if (frame - screenSince_ < kThinkFrames || frame - lastClick_ < kRetryFrames) return;
    const bool done = levels_ > 0 && results_ >= levels_;
    switch (screen) {
        case Screen::Menu: click(engine, frame, done ? "QuitButton" : "PlayButton", -1, out); break;
        case Screen::Chapters:
            chapterButton_ = openButton(engine, "ChaptersRect", chapterButton_);
            click(engine, frame, "ChaptersRect", chapterButton_, out);
            break;
        case Screen::Levels:
            levelButton_ = openButton(engine, "LevelsRect", levelButton_);
            click(engine, frame, "LevelsRect", levelButton_, out);
            break;
        case Screen::Result:
            if (done || sweep_)
                click(engine, frame, "ResultMenu", -1, out);
            else if (shown(engine, "NextButton"))
                click(engine, frame, "NextButton", -1, out);
            else
                click(engine, frame, "RepeatButton", -1, out);
            break;
        default: break;  // the preloader and a level need no press
    }
}

// The wanted button of a list, or the nearest one before it that shows no lock: a player picks
// what is open.
int Autoplayer::openButton(platform::Engine& engine, const std::string& list, int wanted) const {
    const platform::GameObject* parent = engine.findByName(list);
    if (!parent) return wanted;
    for (int index = std::min<int>(wanted, static_cast<int>(parent->childCount()) - 1); index >= 0; --index) {
        const platform::GameObject& button = parent->child(static_cast<std::size_t>(index));
        bool locked = false;
        for (std::size_t c = 0; c < button.childCount(); ++c)
            locked |= button.child(c).name() == "Lock" && button.child(c).activeInHierarchy();
        if (!locked) return index;
    }
    return wanted;
}

// Only what is on screen is pressed, so a click never fails for want of its button.
void Autoplayer::click(platform::Engine& engine, int frame, const std::string& name, int index,
                       std::vector<Command>& out) {
    const platform::GameObject* target = engine.findByName(name);
    if (!target) return;
    if (index >= 0) {
        if (static_cast<std::size_t>(index) >= target->childCount()) return;
        target = &target->child(static_cast<std::size_t>(index));
        if (!target->activeInHierarchy()) return;
    }
    const auto* button = target->getComponent<platform::ui::Button>();
    if (!button || !button->enabled() || !button->interactable) return;
    Command command;
    command.kind = Command::Kind::Click;
    command.frame = frame;
    command.name = name;
    command.index = index;
    out.push_back(command);
    lastClick_ = frame;
}

void Autoplayer::hold(platform::Key key, bool down, int frame, std::vector<Command>& out) {
    const int slot = key == platform::Key::A ? 0 : key == platform::Key::D ? 1 : 2;
    if (held_[slot] == down) return;
    held_[slot] = down;
    Command command;
    command.kind = Command::Kind::Key;
    command.frame = frame;
    command.key = key;
    command.down = down;
    out.push_back(command);
}

// The HUD as the player reads it: the health icons shown and the timer's text.
void Autoplayer::readHud(platform::Engine& engine) {
    int icons = 0;
    for (int i = 1; i <= 5; ++i)
        if (shown(engine, "Health" + std::to_string(i))) ++icons;
    healthShown_ = icons;
    const std::string pearls = labelText(engine, content::names::kPerls);  // "taken/target"
    if (const auto slash = pearls.find('/'); slash != std::string::npos)
        pearlsNeeded_ = digitsOf(std::string_view(pearls).substr(slash + 1)) -
                        digitsOf(std::string_view(pearls).substr(0, slash));
    const std::string timer = labelText(engine, content::names::kTimer);  // "00:SS"
    if (const auto colon = timer.find(':'); colon != std::string::npos) {
        const int seconds = digitsOf(std::string_view(timer).substr(colon + 1));
        if (fullTime_ > 0 && seconds > secondsLeft_ + 1) clockTaken_ = true;  // the timer went back up
        secondsLeft_ = seconds;
        fullTime_ = std::max(fullTime_, secondsLeft_);
    }
}

float Autoplayer::timeUsed() const {
    return fullTime_ > 0 ? 1.0f - static_cast<float>(secondsLeft_) / static_cast<float>(fullTime_) : 0.0f;
}

// Late in a longer level the clock, which floats near the start, is worth a look round for,
// unless the pearls still needed are all in sight.
bool Autoplayer::lookingForClock() const {
    const auto& seen = view_.sightings();
    const bool clockInSight =
        std::any_of(seen.begin(), seen.end(), [](const Sighting& s) { return s.kind == Sighting::Kind::Clock; });
    const auto pearlsInSight =
        std::count_if(seen.begin(), seen.end(), [](const Sighting& s) { return s.kind == Sighting::Kind::Pearl; });
    return !clockTaken_ && fullTime_ >= kClockSearchTime && timeUsed() > kClockSearch && !clockInSight &&
           pearlsNeeded_ > pearlsInSight;
}

// How much a sighting draws the fish; enemies push it away instead.
float Autoplayer::worth(const Sighting& seen) const {
    const float used = timeUsed();
    switch (seen.kind) {
        case Sighting::Kind::Pearl: return 1.0f;
        case Sighting::Kind::Heart: return healthShown_ <= 1 ? 1.6f : healthShown_ >= 5 ? -0.4f : 0.2f;
        case Sighting::Kind::Clock: return used > kClockFrom ? kClockWorth * used : 0.1f;
        case Sighting::Kind::Mask: return 0.5f;
        case Sighting::Kind::Star: return kStarWorth;
        case Sighting::Kind::Enemy: return 0.0f;
    }
    return 0.0f;
}

// Every heading from the fish's is weighed: what is worth having near it, less the schools near
// it, less a little for the turn it takes, plus a little for keeping the last aim.
Autoplayer::Aim Autoplayer::bestAim(float yaw) const {
    Aim best;
    for (int step = -36; step < 36; ++step) {
        const float heading = static_cast<float>(step) * 5.0f;
        Aim aim;
        aim.heading = heading;
        aim.score = -0.002f * std::fabs(heading);
        if (aiming_ && std::fabs(wrap(aimYaw_ - yaw - heading)) < 10.0f) aim.score += 0.03f;
        float targetPull = 0.0f;
        for (const Sighting& seen : view_.sightings()) {
            const float off = wrap(heading - seen.bearing);
            if (seen.kind == Sighting::Kind::Enemy) {
                if (seen.distance < 60.0f)
                    aim.score -= kSchoolFear * std::exp(-seen.distance / 15.0f) * lobe(off, 35.0f);
                continue;
            }
            float pull = worth(seen) * std::exp(-seen.distance / kNearness) *
                         lobe(off, std::clamp(std::atan2(kAimWidth, seen.distance) * kDegrees, 6.0f, kMaxWidth));
            if (pull > 0.0f && insideTurn(seen)) pull *= kInsideTurn;
            aim.score += pull;
            if (pull > targetPull) {
                targetPull = pull;
                aim.target = &seen;
            }
        }
        if (aim.score > best.score) best = aim;
    }
    // Wide bands of two near pickups can add up to a heading between them that reaches neither:
    // the fish makes for the one that pulls most.
    if (best.target && std::fabs(wrap(best.target->bearing - best.heading)) < kSnap) best.heading = best.target->bearing;
    return best;
}

Autoplayer::Steer Autoplayer::steer(platform::Engine& engine) {
    Steer steer;
    if (!view_.look(engine)) return steer;
    readHud(engine);
    if (lookingForClock()) {
        steer.right = true;
        return steer;
    }
    const platform::Vector3 forward = view_.fishForward();
    const float yaw = std::atan2(forward.x, forward.z) * kDegrees;
    const Aim aim = bestAim(yaw);
    if (aim.score < 0.01f) {
        // Nothing worth having in sight: swim on, and after a while turn to look around.
        aiming_ = false;
        if (++nothingSeen_ > 90) {
            if (nothingSeen_ == 91) wanderTurn_ = (random_() & 1u) ? 1 : -1;
            steer.right = wanderTurn_ > 0;
            steer.left = wanderTurn_ < 0;
        }
        return steer;
    }
    nothingSeen_ = 0;
    aiming_ = true;
    aimYaw_ = yaw + aim.heading;
    steer.right = aim.heading > kDeadBand;
    steer.left = aim.heading < -kDeadBand;
    // A pickup inside the turning circle is only reached on a tighter, slower turn.
    steer.brake = aim.target && insideTurn(*aim.target) && std::fabs(aim.target->bearing) > 30.0f &&
                  std::fabs(aim.heading) > kDeadBand;
    return steer;
}

}  // namespace app
