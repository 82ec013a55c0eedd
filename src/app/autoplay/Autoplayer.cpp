#include "app/autoplay/Autoplayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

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
constexpr float kNearness = 15.0f;  // distance at which a pickup's pull falls to a third
constexpr float kSchoolFear = 4.0f;
constexpr float kInsideTurn = 0.3f;  // pull left to a pickup inside the turning circle
constexpr float kAimWidth = 4.0f;    // half the width of the heading band that reaches a pickup
constexpr float kMaxWidth = 20.0f;   // ... however near it is
constexpr float kSnap = 60.0f;       // how far off the best heading its main pickup may lie
constexpr float kStarWorth = 0.7f;
constexpr float kClockWorth = 5.0f;
constexpr float kClockFrom = 0.5f;    // share of the time used from which the clock pulls hard
constexpr float kClockSearch = 0.7f;  // share of the time used from which it is looked for
constexpr int kClockSearchTime = 20;  // in levels of at least this many seconds

// The bell of a heading band is exp(-(off / width)^2 / 2); bestAim leaves out the terms that
// cannot change its floats. Below -104 glibc's expf gives exactly 0 (it does for every argument
// under -103.97). Below -20 the bell is under 2.1e-9, so a term is under its weight times
// kFarLobe, and a term under 2^-26 of the sum's size is lost in rounding, for any normal sum, also
// one just above a power of two.
constexpr float kNoLobe = -104.0f;
constexpr float kFar = -20.0f;
constexpr float kFarLobe = 2.2e-9f;
constexpr float kUnseenShare = 1.0f / 67108864.0f;  // 2^-26

constexpr int kHeadings = Autoplayer::kHeadings;
constexpr std::array<float, kHeadings> kHeadingTable = [] {
    std::array<float, kHeadings> table{};
    for (int i = 0; i < kHeadings; ++i)
        table[static_cast<std::size_t>(i)] = static_cast<float>(i - kHeadings / 2) * 5.0f;
    return table;
}();

float headingOf(int index) { return kHeadingTable[static_cast<std::size_t>(index)]; }

// How far a rough score can lie from the exact one, given the sum of its terms' sizes: the
// rough terms' error (under 1e-4 of each) and both sums' rounding, with room to spare.
[[gnu::always_inline]] inline float roughError(float size) { return 2e-3f * size + 1e-30f; }

// A point the fish cannot reach without braking: inside the circle it turns on towards that side.
bool insideTurn(const Sighting& seen) {
    const float side = std::sin(seen.bearing / kDegrees) * seen.distance;
    const float ahead = std::cos(seen.bearing / kDegrees) * seen.distance;
    const float fromCentre = std::hypot(std::fabs(side) - kTurnRadius, ahead);
    return fromCentre < kTurnRadius * 0.9f;
}

// The digits of a label's text read as one number ("00:25" after its colon gives 25).
int digitsOf(std::string_view text) {
    int value = 0;
    for (char c : text)
        if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    return value;
}

}  // namespace

Autoplayer::Autoplayer(int levels, int chapter, int level, bool sweep, std::uint32_t seed, SkillProfile skill)
    : levels_(levels),
      sweep_(sweep),
      chapterButton_(std::clamp(chapter - 1, 0, 4)),
      levelButton_(std::clamp(level, 0, 19)),
      random_(seed),
      skill_(std::move(skill)) {}

bool Autoplayer::shown(platform::Engine& engine, std::string_view name) const {
    return names_.find(engine, name) != nullptr;
}

// The object's first text component, as getComponent finds it: a kept one still on the same
// object is still the first (components are only added after it).
std::string_view Autoplayer::labelText(platform::Engine& engine, std::string_view name) const {
    const platform::GameObject* object = names_.find(engine, name);
    if (!object) return {};
    Label* kept = nullptr;
    for (Label& label : labels_)
        if (label.name == name) kept = &label;
    if (!kept) kept = &labels_.emplace_back(Label{std::string(name), nullptr, {}});
    std::shared_ptr<const platform::ui::Text> text = kept->text.lock();
    if (kept->object != object || !text || &text->gameObject() != object) {
        const auto* found = object->getComponent<platform::ui::Text>();
        text = found ? std::static_pointer_cast<const platform::ui::Text>(found->shared_from_this()) : nullptr;
        kept->object = object;
        kept->text = text;
    }
    return text ? std::string_view(text->text) : std::string_view();
}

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
    clock_ = engine.clock().time();
    const Screen screen = screenOf(engine);
    if (screen != screen_) onScreen(screen, frame, out);
    if (screen == Screen::Level) {
        const Steer wanted = skill_.reactionSeconds > 0 ? reacted(steer(engine)) : steer(engine);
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
        hold(platform::Key::A, false, frame, out, true);
        hold(platform::Key::D, false, frame, out, true);
        hold(platform::Key::S, false, frame, out, true);
    }
    if (screen == Screen::Result) {
        ++results_;
        if (sweep_ && ++levelButton_ > 19) {
            levelButton_ = 0;
            chapterButton_ = (chapterButton_ + 1) % 5;
        }
    }
    if (screen == Screen::Level) {
        reactions_.clear();
        acting_ = Steer{};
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
    const bool done = finishing_ || (levels_ > 0 && results_ >= levels_);
    switch (screen) {
        case Screen::Menu:
            click(engine, frame, done ? "QuitButton" : "PlayButton", -1, out);
            break;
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
        default:
            break;  // the preloader and a level need no press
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

// now: at once, whatever the skill (the keys let go as a level ends).
void Autoplayer::hold(platform::Key key, bool down, int frame, std::vector<Command>& out, bool now) {
    const int slot = key == platform::Key::A ? 0 : key == platform::Key::D ? 1 : 2;
    if (held_[slot] == down) return;
    if (skill_.keySeconds > 0 && !now) {
        // Coarse hands: a press or a release lasts a while before the next change.
        if (clock_ - keyChanged_[slot] < skill_.keySeconds) return;
        keyChanged_[slot] = clock_;
    }
    held_[slot] = down;
    Command command;
    command.kind = Command::Kind::Key;
    command.frame = frame;
    command.key = key;
    command.down = down;
    out.push_back(command);
}

// The decision made reactionSeconds ago; until there is one, the one before goes on.
Autoplayer::Steer Autoplayer::reacted(const Steer& wanted) {
    reactions_.push_back({clock_, wanted});
    while (!reactions_.empty() && clock_ - reactions_.front().at >= skill_.reactionSeconds) {
        acting_ = reactions_.front().steer;
        reactions_.pop_front();
    }
    return acting_;
}

// The HUD as the player reads it: the health icons shown and the timer's text.
void Autoplayer::readHud(platform::Engine& engine) {
    constexpr std::string_view kIcons[] = {"Health1", "Health2", "Health3", "Health4", "Health5"};
    int icons = 0;
    for (const std::string_view icon : kIcons)
        if (shown(engine, icon)) ++icons;
    healthShown_ = icons;
    const std::string_view pearls = labelText(engine, content::names::kPerls);  // "taken/target"
    if (const auto slash = pearls.find('/'); slash != std::string_view::npos)
        pearlsNeeded_ = digitsOf(pearls.substr(slash + 1)) - digitsOf(pearls.substr(0, slash));
    const std::string_view timer = labelText(engine, content::names::kTimer);  // "00:SS"
    if (const auto colon = timer.find(':'); colon != std::string_view::npos) {
        const int seconds = digitsOf(timer.substr(colon + 1));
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
    return skill_.knowsClockPlace && !clockTaken_ && fullTime_ >= kClockSearchTime && timeUsed() > kClockSearch &&
           !clockInSight && pearlsNeeded_ > pearlsInSight;
}

// How much a sighting draws the fish; enemies push it away instead.
float Autoplayer::worth(const Sighting& seen) const {
    const float used = timeUsed();
    switch (seen.kind) {
        case Sighting::Kind::Pearl:
            return 1.0f;
        case Sighting::Kind::Heart:
            return healthShown_ <= 1 ? 1.6f : healthShown_ >= 5 ? -0.4f : 0.2f;
        case Sighting::Kind::Clock:
            return used > kClockFrom ? kClockWorth * used : 0.1f;
        case Sighting::Kind::Mask:
            return 0.5f;
        case Sighting::Kind::Star:
            return kStarWorth;
        case Sighting::Kind::Enemy:
            return 0.0f;
    }
    return 0.0f;
}

// Every heading from the fish's is weighed: what is worth having near it, less the schools near
// it, less a little for the turn it takes, plus a little for keeping the last aim. What does not
// depend on the heading is worked out once per sighting; the sums keep their order and terms, so
// the choice is the one the plain double loop makes.
float Autoplayer::bellExponent(float heading, const Weighed& w) {
    const float q = wrap(heading - w.bearing) / w.width;
    return -0.5f * q * q;
}

float Autoplayer::termOf(float exponent, const Weighed& w) {
    const float bell = exponent < kNoLobe ? 0.0f : std::exp(exponent);
    float term = w.factor * bell;
    if (!w.enemy && term > 0.0f && w.inside) term *= kInsideTurn;
    return term;
}

// Four headings at a time (the compiler's vector types, SSE or NEON or wasm SIMD as the target
// has): the rough scores only bound the exact ones, so they may be computed any way that keeps
// within roughError.
using Floats = float __attribute__((vector_size(16)));
using Ints = std::int32_t __attribute__((vector_size(16)));
constexpr int kLanes = 4;
static_assert(kHeadings % kLanes == 0);

[[gnu::always_inline]] inline Floats splat(float value) { return Floats{value, value, value, value}; }

// exp(x) four at a time, for x from -20 to 0: 2^(x log2 e), its fraction by a polynomial, its
// whole part by the float's exponent bits. Within 8.7e-5 of glibc's expf: checked for every float
// from -87 to 0.
[[gnu::always_inline]] inline Floats roughExps(Floats x) {
    const Floats y = x * 1.44269504f;
    Ints n = __builtin_convertvector(y, Ints);                            // toward zero: one too high below 0
    n += reinterpret_cast<Ints>(__builtin_convertvector(n, Floats) > y);  // -1 where it is
    const Floats f = y - __builtin_convertvector(n, Floats);
    const Floats p = 1.0f + f * (0.693147f + f * (0.240227f + f * (0.0555041f + f * (0.00961813f + f * 0.00133336f))));
    return p * reinterpret_cast<Floats>((n + 127) << 23);
}

// Every heading's rough score from its base, and the sum of its terms' sizes for roughError. A
// term whose bell is under e^-20 is left out and counted in every heading's size as its
// `negligible`, which bounds it.
void Autoplayer::roughScores(const std::array<float, kHeadings>& base, std::array<float, kHeadings>& rough,
                             std::array<float, kHeadings>& size) const {
    constexpr int kGroups = kHeadings / kLanes;
    Floats sum[kGroups];
    Floats sizes[kGroups];
    float farTerms = 0.0f;
    for (const Weighed& w : weighed_) farTerms += w.negligible;
    for (int g = 0; g < kGroups; ++g) {
        std::memcpy(&sum[g], &base[static_cast<std::size_t>(g * kLanes)], sizeof(Floats));
        for (int lane = 0; lane < kLanes; ++lane)
            sizes[g][lane] = std::fabs(base[static_cast<std::size_t>(g * kLanes + lane)]) + farTerms * 1000.0f;
    }
    for (const Weighed& w : weighed_) {
        const float scale = !w.enemy && w.inside && w.factor > 0.0f ? kInsideTurn : 1.0f;
        const float signedWeight = (w.enemy ? -w.factor : w.factor) * scale;
        const float weight = std::fabs(w.factor) * scale;
        const float inverseWidth = 1.0f / w.width;
        // Only the groups of headings within sqrt(40) widths of the bell's middle (all of them
        // for a wide one): beyond, every lane is left out anyway.
        const float reach = w.width * 6.4f + 1.0f;
        const int from = static_cast<int>(std::floor((w.bearing - reach) / 5.0f)) + kHeadings / 2;
        const int to = static_cast<int>(std::ceil((w.bearing + reach) / 5.0f)) + kHeadings / 2;
        const int groups = to - from + 1 >= kHeadings ? kGroups : (to - from) / kLanes + 2;
        int g = to - from + 1 >= kHeadings ? 0 : ((from % kHeadings + kHeadings) % kHeadings) / kLanes;
        for (int n = 0; n < std::min(groups, kGroups); ++n, g = g + 1 == kGroups ? 0 : g + 1) {
            const float first = headingOf(g * kLanes);
            Floats off = Floats{first, first + 5.0f, first + 10.0f, first + 15.0f} - w.bearing;
            off -= reinterpret_cast<Floats>(reinterpret_cast<Ints>(splat(360.0f)) & (off > 180.0f));
            off += reinterpret_cast<Floats>(reinterpret_cast<Ints>(splat(360.0f)) & (off < -180.0f));
            const Floats q = off * inverseWidth;
            const Floats x = -0.5f * q * q;
            const Ints near = x >= kFar;
            const Floats clamped = reinterpret_cast<Floats>((reinterpret_cast<Ints>(x) & near) |
                                                            (reinterpret_cast<Ints>(splat(kFar)) & ~near));
            const Floats bell = reinterpret_cast<Floats>(reinterpret_cast<Ints>(roughExps(clamped)) & near);
            sum[g] += signedWeight * bell;
            sizes[g] += weight * bell;
        }
    }
    for (int g = 0; g < kGroups; ++g) {
        std::memcpy(&rough[static_cast<std::size_t>(g * kLanes)], &sum[g], sizeof(Floats));
        std::memcpy(&size[static_cast<std::size_t>(g * kLanes)], &sizes[g], sizeof(Floats));
    }
}

// A heading's score as the plain loop makes it: its base, then every sighting's term in order.
// The terms left out are those that add nothing to the float: exactly 0, or lost in rounding.
float Autoplayer::exactScore(float heading, float base) const {
    float sum = base;
    for (const Weighed& w : weighed_) {
        const float x = bellExponent(heading, w);
        if (x < kNoLobe || (x < kFar && w.negligible < std::fabs(sum) * kUnseenShare)) continue;
        const float term = termOf(x, w);
        if (w.enemy)
            sum -= term;
        else
            sum += term;
    }
    return sum;
}

Autoplayer::Aim Autoplayer::bestAim(float yaw) {
    const auto& seen = view_.sightings();
    weighed_.clear();
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const Sighting& s = seen[i];
        Weighed w;
        w.seen = &s;
        w.bearing = s.bearing;
        if (s.kind == Sighting::Kind::Enemy) {
            if (s.distance >= 60.0f) continue;  // too far to matter at any heading
            w.enemy = true;
            w.factor = kSchoolFear * std::exp(-s.distance / 15.0f);
            w.width = 35.0f;
        } else {
            w.factor = worth(s) * std::exp(-s.distance / kNearness);
            w.width = std::clamp(std::atan2(kAimWidth, s.distance) * kDegrees, 6.0f, kMaxWidth);
            w.inside = insideTurn(s);
        }
        w.negligible = std::fabs(w.factor) * kFarLobe;
        weighed_.push_back(w);
    }
    std::array<float, kHeadings> base;
    for (int i = 0; i < kHeadings; ++i) base[static_cast<std::size_t>(i)] = -0.002f * std::fabs(headingOf(i));
    if (aiming_) {
        // Only the headings within 10 degrees of the last aim keep it; those more than 15 off
        // cannot, so the test is made on the few around it.
        const int near = static_cast<int>(std::lround(wrap(aimYaw_ - yaw) / 5.0f)) + kHeadings / 2;
        for (int k = near - 3; k <= near + 3; ++k) {
            const int i = (k % kHeadings + kHeadings) % kHeadings;
            if (std::fabs(wrap(aimYaw_ - yaw - headingOf(i))) < 10.0f) base[static_cast<std::size_t>(i)] += 0.03f;
        }
    }
    // First every heading's score roughly, with a bound on how far the exact one can lie from it...
    std::array<float, kHeadings> rough;
    std::array<float, kHeadings> size;
    roughScores(base, rough, size);
    float leastOfBest = -1e30f;
    for (std::size_t i = 0; i < kHeadings; ++i) leastOfBest = std::max(leastOfBest, rough[i] - roughError(size[i]));
    // ... then exactly, as the plain loop over headings and sightings adds it up, only for the
    // headings that may be the best: the others lie below one heading's least possible score.
    Aim best;
    bool found = false;
    for (int i = 0; i < kHeadings; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (rough[at] + roughError(size[at]) < leastOfBest) continue;
        const float score = exactScore(headingOf(i), base[at]);
        if (score > best.score) {
            best = Aim{headingOf(i), score, nullptr};
            found = true;
        }
    }
    // What pulls most at the chosen heading, the first of equals, from the same terms.
    float targetPull = 0.0f;
    for (const Weighed& w : weighed_) {
        if (w.enemy || !found) continue;
        const float pull = termOf(bellExponent(best.heading, w), w);
        if (pull > targetPull) {
            targetPull = pull;
            best.target = w.seen;
        }
    }
    // Wide bands of two near pickups can add up to a heading between them that reaches neither:
    // the fish makes for the one that pulls most.
    if (best.target && std::fabs(wrap(best.target->bearing - best.heading)) < kSnap)
        best.heading = best.target->bearing;
    return best;
}

Autoplayer::Steer Autoplayer::steer(platform::Engine& engine) {
    Steer steer;
    if (!view_.look(engine)) return steer;
    if (skill_.sightRange > 0) view_.keepWithin(skill_.sightRange);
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
