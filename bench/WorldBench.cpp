// Figures for the endless floor.
//
// The level scene alone: a frame without a world shift, and a frame in which the fish has crossed
// the shift line on both axes (two strips scattered, the destroy passes, the whole world moved back).
//
// The whole game as the headless runner plays it (front end, HUD, level, physics): chapter 1
// level 1 entered through the screens, then
//   LevelFrameSteady    D held, so the fish circles and the world never shifts;
//   LevelFrameStraight  no input, so the fish swims straight and the world shifts every few seconds.
// They count heap allocations per frame and game seconds per wall second. Run under valgrind's
// callgrind (scripts/figures-frame) they also dump the instructions of their windows: "steady"
// and "straight" (whole windows), "shift", "after-shift" and "plain" (single frames).
//
// Real play (PlaySweep, scripts/figures-play): the autoplayer sweeping a chapter's levels.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

#include "Global.h"
#include "LevelEnvironment.h"
#include "app/running/Game.h"
#include "app/sessions/InputScript.h"
#include "app/sessions/RunSession.h"
#include "platform/core/MemoryPreferences.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "scenes/EnvironmentContent.h"
#include "scenes/LevelScene.h"
#include "scenes/Scenes.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name) (void)(name)
#define RUNNING_ON_VALGRIND 0
#endif

// ---- heap allocations ----------------------------------------------------------------------------
// Every allocation of the process goes through these (operator new calls malloc), counted and
// handed to the C library's own allocator. Not with the sanitizers, which bring their own.
#if !defined(__SANITIZE_ADDRESS__)
namespace {
std::atomic<long> allocations{0};
}
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* malloc(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}
}
long allocationCount() { return allocations.load(std::memory_order_relaxed); }
#else
long allocationCount() { return 0; }
#endif

namespace {

using platform::Engine;
using platform::GameObject;
using platform::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

// ---- the level scene alone ------------------------------------------------------------------------

// A level loaded as the game loads it, after its first frame.
struct Level {
    platform::MemoryPreferences prefs;
    std::unique_ptr<Engine> engine;
    platform::Ref<LevelEnvironment> environment;
    platform::Ref<GameObject> fish;

    explicit Level(int level) {
        platform::PlayerPrefs::install(&prefs);
        prefs.setInt("LEVEL_CURRENT", level);
        engine = std::make_unique<Engine>();
        engine->console().setEcho(false);
        platform::Random::shared().seed(99);
        {
            Engine::CreationBatch batch(*engine);
            GameObject& canvas = engine->persistentScene().createObject("Canvas");
            environment = scenes::buildLevelEnvironment(engine->persistentScene(), canvas).self<LevelEnvironment>();
        }
        engine->scenes().addScene(scenes::kLevelScene, scenes::buildLevelScene);
        engine->scenes().sceneLoaded.add([this](platform::Scene&, platform::LoadSceneMode) { environment->Init(); });
        engine->scenes().loadScene(scenes::kLevelScene);
        fish = GameObject::find("Player");
        engine->frame(kFrame);
    }
    ~Level() {
        engine.reset();
        platform::PlayerPrefs::install(nullptr);
    }
};

void LevelFrameWithoutWorldShift(benchmark::State& state) {
    Level level(2);
    const float height = level.fish->position().y;
    for (auto _ : state) {
        level.fish->setPosition({0, height, 0});
        level.engine->frame(kFrame);
    }
    state.counters["objects"] = static_cast<double>(level.engine->activeScene().objects().size());
}
BENCHMARK(LevelFrameWithoutWorldShift);

void LevelFrameWithWorldShiftOnBothAxes(benchmark::State& state) {
    Level level(2);
    const float height = level.fish->position().y;
    for (auto _ : state) {
        level.fish->setPosition({36, height, 36});
        level.engine->frame(kFrame);
    }
    state.counters["objects"] = static_cast<double>(level.engine->activeScene().objects().size());
}
BENCHMARK(LevelFrameWithWorldShiftOnBothAxes);

// ---- the whole game ---------------------------------------------------------------------------------

// The game booted as `pearlsea --headless --seed N --input SCRIPT` boots it, with fresh stores in a
// folder of its own, and stepped frame by frame as the headless runner steps it.
class ScriptedGame {
public:
    ScriptedGame(const char* script, unsigned seed) : folder_(makeFolder()), game_(options(seed)) {
        std::string error;
        if (!game_.boot(error)) throw std::runtime_error(error);
        game_.engine().console().setEcho(false);
        script_ = std::get<InputScript>(InputScript::parse(script, "bench"));
        // The analytics service answers from a thread of its own; on a busy machine the answer
        // (and the flush of the events queued until then) could land inside a measured window.
        // Wait for it in the first frames instead, as a quick machine has it.
        for (int frame = 1; frame <= 4 && !analyticsReady_; ++frame) {
            for (int i = 0; i < 500 && frame > 1 && game_.engine().mainThread().empty(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            step();
        }
    }
    ~ScriptedGame() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    void step() {
        platform::Engine& engine = game_.engine();
        std::string error;
        script_.applyBefore(static_cast<int>(engine.clock().frameCount()) + 1, engine, error);
        game_.frame(kFrame);
        for (const std::string& line : engine.console().takeFrameLines())
            if (line.rfind("Analytic initialized", 0) == 0) analyticsReady_ = true;
    }
    void runTo(int frame) {
        while (static_cast<int>(game_.engine().clock().frameCount()) < frame) step();
    }
    int fixedStepsLastFrame() { return game_.engine().fixedStepsLastFrame(); }
    Vector3 fish() {
        GameObject* found = game_.engine().findByName("Player");
        return found ? found->position() : Vector3(0);
    }

private:
    static std::string makeFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pearlsea-bench-XXXXXX").string();
        return mkdtemp(pattern.data()) ? pattern : std::string(".");
    }
    app::Options options(unsigned seed) const {
        app::Options options;
        options.headless = true;
        options.seed = seed;
        options.prefsPath = folder_ + "/p.db";
        options.analyticsPath = folder_ + "/a.db";
        return options;
    }

    std::string folder_;
    app::Game game_;
    InputScript script_;
    bool analyticsReady_ = false;
};

constexpr const char* kEnterLevel = "5 click PlayButton\n10 click ChaptersRect 0\n15 click LevelsRect 0\n";
constexpr int kWarmUpTo = 200;  // the level has been playing for about two seconds
constexpr int kWindow = 600;    // ten seconds of game time, well inside the level's thirty
constexpr unsigned kSeed = 7;
constexpr int kMeasuredShifts = 5;

// The world shift brings the fish back towards the origin: a jump no swim can make in one frame.
bool shifted(const Vector3& before, const Vector3& after) { return glm::length(after - before) > 5.0f; }

// Frames are ordinary unless they shift the world or are one of the three after a shift (in which the
// copies the shift made start and meet their neighbours, and the collision world settles the moved
// bodies into its tree of resting ones), or a pearl or a hit is taken in them.
struct Window {
    int frames = 0;
    int shifts = 0;
    int ordinary = 0;
    long allocations = 0;       // in ordinary frames
    long mostInOneFrame = 0;    // likewise
    int framesAllocating = 0;   // likewise
    long shiftAllocations = 0;  // in a shift and the three frames after it
    int events = 0;             // frames with a pearl or a hit
    long eventAllocations = 0;
    double wallSeconds = 0;
};

Window playWindow(ScriptedGame& game) {
    Window window;
    int sinceShift = 4;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kWindow; ++i) {
        const Vector3 before = game.fish();
        const int perls = Global::PERLS, health = Global::HEALTH;
        const long allocated = allocationCount();
        game.step();
        const long count = allocationCount() - allocated;
        ++window.frames;
        ++sinceShift;
        if (shifted(before, game.fish())) {
            ++window.shifts;
            sinceShift = 0;
        }
        if (sinceShift <= 3) {
            window.shiftAllocations += count;
            continue;
        }
        if (Global::PERLS != perls || Global::HEALTH != health) {
            ++window.events;
            window.eventAllocations += count;
            continue;
        }
        ++window.ordinary;
        window.allocations += count;
        window.mostInOneFrame = std::max(window.mostInOneFrame, count);
        if (count > 0) ++window.framesAllocating;
    }
    window.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return window;
}

void report(benchmark::State& state, const Window& window) {
    state.counters["frames"] = window.frames;
    state.counters["shifts"] = window.shifts;
    state.counters["ordinary_frames"] = window.ordinary;
    state.counters["allocs_per_frame"] =
        window.ordinary > 0 ? static_cast<double>(window.allocations) / window.ordinary : 0;
    state.counters["events"] = window.events;
    state.counters["allocs_per_event"] =
        window.events > 0 ? static_cast<double>(window.eventAllocations) / window.events : 0;
    state.counters["allocs_per_shift"] =
        window.shifts > 0 ? static_cast<double>(window.shiftAllocations) / window.shifts : 0;
    state.counters["allocs_most"] = static_cast<double>(window.mostInOneFrame);
    state.counters["frames_allocating"] = window.framesAllocating;
    state.counters["game_s_per_wall_s"] = window.frames * kFrame / window.wallSeconds;
}

void LevelFrameSteady(benchmark::State& state) {
    ScriptedGame game((std::string(kEnterLevel) + "70 key D down\n").c_str(), kSeed);
    game.runTo(kWarmUpTo);
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_ZERO_STATS;
        const Window window = playWindow(game);
        CALLGRIND_DUMP_STATS_AT("steady");
        report(state, window);
    }
}
BENCHMARK(LevelFrameSteady)->Iterations(1)->Unit(benchmark::kMillisecond);

void LevelFrameStraight(benchmark::State& state) {
    ScriptedGame game(kEnterLevel, kSeed);
    game.runTo(kWarmUpTo);
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_ZERO_STATS;
        const Window window = playWindow(game);
        CALLGRIND_DUMP_STATS_AT("straight");
        report(state, window);

        // Single frames, each dumped with its kind and its physics steps: the next few shifts, the
        // frame after each, and ordinary frames between them (every 20th from 20 frames after a
        // shift on), which the frame after a shift is measured against.
        int shifts = 0, sinceShift = -1;
        bool after = false;
        for (int i = 0; i < 2000 && shifts < kMeasuredShifts; ++i) {
            const Vector3 before = game.fish();
            CALLGRIND_ZERO_STATS;
            game.step();
            std::string kind;
            if (sinceShift >= 0) ++sinceShift;
            if (shifted(before, game.fish())) {
                kind = "shift";
                ++shifts;
                sinceShift = 0;
            } else if (after) {
                kind = "after-shift";
            } else if (sinceShift >= 20 && sinceShift % 20 == 0) {
                kind = "plain";
            }
            after = kind == "shift";
            if (kind.empty()) continue;
            kind += " steps=" + std::to_string(game.fixedStepsLastFrame());
            CALLGRIND_DUMP_STATS_AT(kind.c_str());
        }
        if (after) {  // the frame after the last shift
            CALLGRIND_ZERO_STATS;
            game.step();
            CALLGRIND_DUMP_STATS_AT(("after-shift steps=" + std::to_string(game.fixedStepsLastFrame())).c_str());
        }
        CALLGRIND_ZERO_STATS;
    }
}
BENCHMARK(LevelFrameStraight)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- real play ----------------------------------------------------------------------------------------

// The autoplayer sweeping the levels of one chapter, as `pearlsea --headless --autoplay
// --autoplay-sweep --seed N --pref CHAPTER_CURRENT=C` plays it. Registered only when
// PEARLSEA_PLAY_CHAPTER is set (scripts/figures-play): PEARLSEA_PLAY_FRAMES frames (default
// 30000), seed PEARLSEA_PLAY_SEED (default 5). Every frame is one line of PEARLSEA_PLAY_OUT: its
// number, its kind and its heap allocations. Kinds: "shift" (the world shifts in it), "after"
// (one of the three after a shift), "end" (the level ends in it), "level" (any other frame of a
// level being played), "screen" (menus, results, loading and a level's first two frames).
//
// Under callgrind a dump per frame would take most of the run, so frames are dumped ("play KIND")
// only where they are needed: every shift and after-shift frame, every 8th level frame (for the
// median and the 99th percentile), and, as "play heavy", every other level frame that took more
// than twice as long as the level frames do on average (under callgrind time follows instructions closely enough to
// find the heavy ones; the rest are far below any limit of interest). Every other frame only
// clears the counts. PEARLSEA_PLAY_DUMP_ALL=1 dumps every frame (slow).
int envInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

void PlaySweep(benchmark::State& state) {
    const int chapter = envInt("PEARLSEA_PLAY_CHAPTER", 1);
    const int frames = envInt("PEARLSEA_PLAY_FRAMES", 30000);
    const char* outPath = std::getenv("PEARLSEA_PLAY_OUT");
    std::string pattern = (std::filesystem::temp_directory_path() / "pearlsea-play-XXXXXX").string();
    const std::string folder = mkdtemp(pattern.data()) ? pattern : std::string(".");

    app::Options options;
    options.headless = true;
    options.autoplay = true;
    options.autoplaySweep = true;
    options.seed = static_cast<unsigned>(envInt("PEARLSEA_PLAY_SEED", 5));
    options.prefsPath = folder + "/p.db";
    options.analyticsPath = folder + "/a.db";
    // Every chapter and level open, as the balance runs have them: the sweep plays the chapter asked for.
    options.prefs = {{"AvailLevel", R"({"levels":[19,19,19,19,19,19]})"},
                     {"AvailChapters", "5"},
                     {"CHAPTER_CURRENT", std::to_string(chapter)},
                     {"LEVEL_CURRENT", "0"}};
    app::RunSession session;
    std::string error;
    if (!session.prepare(options, error)) throw std::runtime_error(error);
    app::Game game(options);
    if (!game.boot(error) || !session.start(game, error)) throw std::runtime_error(error);
    platform::Engine& engine = game.engine();
    engine.console().setEcho(false);
    std::ofstream out(outPath ? outPath : "/dev/null");
    const float dt = static_cast<float>(options.dt);
    const bool dumpAll = envInt("PEARLSEA_PLAY_DUMP_ALL", 0) != 0;

    auto fish = [&engine]() -> std::optional<Vector3> {
        GameObject* found = engine.findByName("Player");
        if (!found) return std::nullopt;
        return found->position();
    };
    long levelFrames = 0, shifts = 0;
    double averageSeconds = 0;  // of the level frames, under callgrind
    platform::Ref<GameObject> lastFish;
    int fishFrames = 0;  // since the fish of this level scene came
    for (auto _ : state) {
        int sinceShift = 4;
        CALLGRIND_START_INSTRUMENTATION;
        for (int i = 0; i < frames; ++i) {
            if (session.beforeFrame(game, error) != 0) throw std::runtime_error(error);
            const std::optional<Vector3> before = fish();
            const bool playing = before && !Global::isPaused;
            GameObject* found = engine.findByName("Player");
            if (!found || found != lastFish.get()) fishFrames = 0;
            lastFish = found ? found->ref() : platform::Ref<GameObject>();
            const bool starting = fishFrames++ < 2;
            CALLGRIND_ZERO_STATS;
            const long allocated = allocationCount();
            const auto started = std::chrono::steady_clock::now();
            game.frame(session.frameTime(game, dt));
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            const long count = allocationCount() - allocated;
            const std::optional<Vector3> after = fish();
            ++sinceShift;
            const char* kind = "screen";
            if (playing && starting) {
                kind = "screen";  // a new level scene came in: its first frames are loading, not play
            } else if (playing && after && shifted(*before, *after)) {
                kind = "shift";
                sinceShift = 0;
                ++shifts;
            } else if (playing && Global::isPaused) {
                kind = "end";  // the level ended in it: the result, the progress stored
            } else if (sinceShift <= 3) {
                kind = "after";
            } else if (playing) {
                kind = "level";
                ++levelFrames;
            }
            const std::string_view name = kind;
            bool dump = name == "shift" || name == "after" || name == "end";
            std::string dumped = std::string("play ") + kind + " " + std::to_string(engine.clock().frameCount());
            if (name == "level") {
                dump = levelFrames % 8 == 0;
                if (!dump && levelFrames > 100 && seconds > 2 * averageSeconds) {
                    dump = true;
                    dumped = "play heavy " + std::to_string(engine.clock().frameCount());  // out of the sample
                }
                averageSeconds += (seconds - averageSeconds) / static_cast<double>(std::min(levelFrames, 1000L));
            }
            if (RUNNING_ON_VALGRIND && (dump || dumpAll)) CALLGRIND_DUMP_STATS_AT(dumped.c_str());
            out << engine.clock().frameCount() << ' ' << kind << ' ' << count << '\n';
            session.afterFrame(game);
            if (engine.application().quitRequested()) break;
        }
        CALLGRIND_ZERO_STATS;
    }
    session.end(0);
    state.counters["level_frames"] = static_cast<double>(levelFrames);
    state.counters["shifts"] = static_cast<double>(shifts);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

[[maybe_unused]] const bool playRegistered = [] {
    if (std::getenv("PEARLSEA_PLAY_CHAPTER"))
        benchmark::RegisterBenchmark("PlaySweep", PlaySweep)->Iterations(1)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
