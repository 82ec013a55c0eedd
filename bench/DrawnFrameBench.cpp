// Heap allocations of a drawn level frame: the game as the window runs it (the desktop runner's
// loop: input, the game's frame, the feedback cues, the UI and the 3D scene collected, drawn by the
// GL backend and swapped) in a hidden 1280x720 window on SDL's offscreen driver, chapter 1 level 1
// entered through the screens.
//   DrawnFrameSteady    D held: the fish circles and the world never shifts; then three pearls
//                       and two schools are brought to the fish, each frame that takes one counted;
//   DrawnFrameStraight  no input: the fish swims straight and the world shifts.
// Two counts a frame: `game` are the C++ allocations made on the main thread (the game's own),
// `process` every malloc of the process (the GL driver and the service threads too). Frames with a
// pearl taken or a hit are counted apart, as are a world shift and the three frames after it.
// With PEARLSEA_TRACE_ALLOCATIONS set, one ordinary frame and the event frames are traced (see
// GameAllocations.cpp). Skipped when there is no GL here. Figures only (scripts/figures-frame).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "AllocationCount.h"
#include "Global.h"
#include "app/running/Game.h"
#include "app/sessions/InputScript.h"
#include "app/view/UiCollector.h"
#include "content/ui/AdCard.h"
#include "content/ui/MenuBackdrop.h"
#include "platform/audio/MasterVolume.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneCollector.h"
#include "platform/sdl/SdlAudioBackend.h"
#include "platform/window/DesktopWindow.h"
#include "scenes/ViewCues.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kEnterLevel = "5 click PlayButton\n10 click ChaptersRect 0\n15 click LevelsRect 0\n";
constexpr int kWarmUpTo = 200;
constexpr int kWindow = 600;
constexpr unsigned kSeed = 7;
constexpr int kEvents = 3;  // pearls taken; one school fewer, so the fish lives

// The game booted as `pearlsea --input SCRIPT --seed N` boots it (game time rules, ads close
// themselves), with fresh stores in a folder of its own, drawn frame by frame.
class DrawnGame {
public:
    DrawnGame(platform::DesktopWindow& window, const std::string& script)
        : window_(window), folder_(makeFolder()), game_(options()) {
        std::string error;
        if (!game_.boot(error)) throw std::runtime_error(error);
        platform::Engine& engine = game_.engine();
        engine.console().setEcho(false);
        // Sound as the window plays it, on SDL's audio device (the dummy driver here).
        engine.setAudioBackend(std::make_unique<platform::SdlAudioBackend>());
        platform::MasterVolume::restore(engine);
        script_ = std::get<InputScript>(InputScript::parse(script, "bench"));
        collector_ = std::make_unique<platform::SceneCollector>(true);
        cues_ = std::make_unique<scenes::ViewCues>(engine, ui_.feedback(), *collector_);
    }
    ~DrawnGame() {
        cues_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // One frame as the desktop runner makes it.
    void step() {
        platform::Engine& engine = game_.engine();
        platform::Input& input = engine.input();
        window_.pollEvents(input);
        input.setScreenSize(window_.width(), window_.height());
        const double wall = engine.clock().time();
        const bool adShown = game_.ads().isShowingAd();
        ad_.begin(adShown, wall);
        std::string error;
        script_.applyBefore(static_cast<int>(engine.clock().frameCount()) + 1, engine, error);
        if (adShown) input.beginFrame();
        game_.frame(kFrame);
        frame_.width = window_.width();
        frame_.height = window_.height();
        cues_->update(frame_);
        ui_.collect(engine, frame_);
        if (ui_.coversScreen())
            backdrop_.fill(frame_, engine.clock().time(), 1.0f);
        else
            collector_->collect(engine, frame_);
        ad_.draw(frame_, wall);
        window_.renderer().draw(frame_);
        window_.swap();
        engine.audio().update();
        engine.console().takeFrameLines();
    }
    void runTo(int frame) {
        while (static_cast<int>(game_.engine().clock().frameCount()) < frame) step();
    }
    platform::Vector3 fish() {
        platform::GameObject* found = game_.engine().findByName("Player");
        return found ? found->position() : platform::Vector3(0);
    }
    // Puts the nearest shown object with the tag onto the fish, so the next frame takes it (a
    // pearl) or is hit by it (a school). False when there is none.
    bool bringToFish(const char* tag) {
        const platform::Vector3 at = fish();
        platform::GameObject* nearest = nullptr;
        for (platform::GameObject* object : game_.engine().findAllWithTag(tag)) {
            const auto* look = object->getComponent<platform::Renderer>();
            if (!object->activeInHierarchy() || (look && !look->enabled())) continue;
            if (!nearest || glm::length(object->position() - at) < glm::length(nearest->position() - at))
                nearest = object;
        }
        if (nearest) nearest->setPosition(at);
        return nearest != nullptr;
    }
    // A school copied from its template as the scatterer copies one, out of the fish's reach.
    bool addSchool() {
        const auto templates = game_.engine().findAllWithTag("enemy_par");
        if (templates.empty()) return false;
        const platform::Ref<platform::GameObject> copy = platform::instantiate(
            *templates.front(), fish() + platform::Vector3(80, 0, 80), platform::Quaternion(1, 0, 0, 0));
        copy->setTag("Enemy");
        return true;
    }

private:
    static std::string makeFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pearlsea-drawn-XXXXXX").string();
        return mkdtemp(pattern.data()) ? pattern : std::string(".");
    }
    app::Options options() const {
        app::Options options;
        options.headless = true;  // the game's side as scripted; the drawing is done here
        options.seed = kSeed;
        options.prefsPath = folder_ + "/p.db";
        options.analyticsPath = folder_ + "/a.db";
        return options;
    }

    platform::DesktopWindow& window_;
    std::string folder_;
    app::Game game_;
    InputScript script_;
    platform::RenderFrame frame_;
    app::UiCollector ui_;
    const content::ui::MenuBackdrop backdrop_;
    std::unique_ptr<platform::SceneCollector> collector_;
    content::ui::AdCard ad_;
    std::unique_ptr<scenes::ViewCues> cues_;
};

struct Tally {
    int frames = 0;
    long game = 0;
    long process = 0;
    long most = 0;       // game allocations in the worst frame
    long least = 0;      // and in the best
    int allocating = 0;  // frames that allocate at all

    void add(long gameCount, long processCount) {
        ++frames;
        game += gameCount;
        process += processCount;
        most = std::max(most, gameCount);
        least = frames == 1 ? gameCount : std::min(least, gameCount);
        if (gameCount > 0) ++allocating;
    }
    double gamePerFrame() const { return frames ? static_cast<double>(game) / frames : 0; }
    double processPerFrame() const { return frames ? static_cast<double>(process) / frames : 0; }
};

struct Window {
    Tally ordinary, pickups, hits, shifts;
};

// Tallies one frame, with the counts of what the traced frames allocate when asked for.
template <typename Step>
void measure(Tally& tally, bool traced, const Step& step) {
    static const bool trace = std::getenv("PEARLSEA_TRACE_ALLOCATIONS") != nullptr;
    const long gameBefore = gameAllocationCount(), processBefore = allocationCount();
    traceAllocations(trace && traced);
    step();
    traceAllocations(false);
    tally.add(gameAllocationCount() - gameBefore, allocationCount() - processBefore);
}

Window playWindow(DrawnGame& game) {
    Window window;
    int sinceShift = 4;
    for (int i = 0; i < kWindow; ++i) {
        const platform::Vector3 before = game.fish();
        const int perls = Global::PERLS, health = Global::HEALTH;
        Tally frame;
        measure(frame, i == kWindow / 2, [&] { game.step(); });
        ++sinceShift;
        if (glm::length(game.fish() - before) > 5.0f) sinceShift = 0;
        if (sinceShift <= 3)
            window.shifts.add(frame.game, frame.process);
        else if (Global::PERLS > perls)
            window.pickups.add(frame.game, frame.process);
        else if (Global::HEALTH < health)
            window.hits.add(frame.game, frame.process);
        else
            window.ordinary.add(frame.game, frame.process);
    }
    return window;
}

// Steps until changed() says the frame took the event (a frame at 60 Hz may have no physics tick
// at 50 Hz) and tallies that frame.
template <typename Changed>
void measureEvent(DrawnGame& game, Tally& tally, const Changed& changed) {
    for (int tries = 0; tries < 3; ++tries) {
        Tally frame;
        measure(frame, true, [&] { game.step(); });
        if (!changed()) continue;
        tally.add(frame.game, frame.process);
        return;
    }
}

// Pearls brought to the fish, a few frames apart, then schools, each after the fish's blinking
// after the hit before.
void takeEvents(DrawnGame& game, Window& window) {
    for (int i = 0; i < kEvents; ++i) {
        if (!game.bringToFish("Perl")) break;
        const int perls = Global::PERLS;
        measureEvent(game, window.pickups, [&] { return Global::PERLS > perls; });
        for (int j = 0; j < 30; ++j) game.step();
    }
    for (int i = 0; i < kEvents - 1; ++i) {
        for (int j = 0; j < 200; ++j) game.step();
        if (!game.addSchool()) break;
        game.step();
        if (!game.bringToFish("Enemy")) break;
        const int health = Global::HEALTH;
        measureEvent(game, window.hits, [&] { return Global::HEALTH < health; });
    }
}

void report(benchmark::State& state, const Window& window) {
    state.counters["frames"] = window.ordinary.frames;
    state.counters["game_allocs_per_frame"] = window.ordinary.gamePerFrame();
    state.counters["process_allocs_per_frame"] = window.ordinary.processPerFrame();
    state.counters["game_allocs_most"] = static_cast<double>(window.ordinary.most);
    state.counters["frames_allocating"] = window.ordinary.allocating;
    state.counters["pickups"] = window.pickups.frames;
    state.counters["game_allocs_per_pickup"] = window.pickups.gamePerFrame();
    state.counters["game_allocs_pickup_least"] = static_cast<double>(window.pickups.least);
    state.counters["process_allocs_per_pickup"] = window.pickups.processPerFrame();
    state.counters["hits"] = window.hits.frames;
    state.counters["game_allocs_per_hit"] = window.hits.gamePerFrame();
    state.counters["game_allocs_hit_least"] = static_cast<double>(window.hits.least);
    state.counters["process_allocs_per_hit"] = window.hits.processPerFrame();
    state.counters["shift_frames"] = window.shifts.frames;
    state.counters["game_allocs_per_shift_frame"] = window.shifts.gamePerFrame();
}

void drawnFrames(benchmark::State& state, const std::string& script, bool withEvents) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    platform::WindowOptions options;
    options.hidden = true;
    options.vsync = false;
    auto opened = platform::DesktopWindow::open(options, [](const std::string&) {});
    if (!opened) {
        state.SkipWithError(("no GL here: " + opened.error()).c_str());
        return;
    }
    DrawnGame game(**opened, script);
    game.runTo(kWarmUpTo);
    for (auto _ : state) {
        Window window = playWindow(game);
        if (withEvents) takeEvents(game, window);
        report(state, window);
    }
}

void DrawnFrameSteady(benchmark::State& state) {
    drawnFrames(state, std::string(kEnterLevel) + "70 key D down\n", true);
}
BENCHMARK(DrawnFrameSteady)->Iterations(1)->Unit(benchmark::kMillisecond);

void DrawnFrameStraight(benchmark::State& state) { drawnFrames(state, kEnterLevel, false); }
BENCHMARK(DrawnFrameStraight)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
