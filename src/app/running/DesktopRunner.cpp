#include "app/running/DesktopRunner.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/running/FrameStep.h"
#include "app/running/FrameTimes.h"
#include "app/running/RunnerKeys.h"
#include "app/view/UiCollector.h"
#include "content/ui/AdCard.h"
#include "content/ui/MenuBackdrop.h"
#include "platform/audio/MasterVolume.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/render/SceneCollector.h"
#include "platform/sdl/SdlAudioBackend.h"
#include "platform/window/DesktopWindow.h"
#include "scenes/ViewCues.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// With PERF_T0 set to the wall clock in nanoseconds (date +%s%N) before the start, says how long
// the first frame took to reach the screen (the same line and clock as the bare GL probe prints),
// and the first frame with 3D in it.
void reportPresented(const char* which) {
    const char* t0 = std::getenv("PERF_T0");
    if (!t0) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const double ms = (static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec) - std::atof(t0)) / 1e6;
    std::printf("perf: first %s frame %.1f ms after T0\n", which, ms);
    std::fflush(stdout);
}

// The very first frame shows the menu over the sea's colour alone; the sea fades in after it, so
// the first frame waits for nothing only the 3D scene needs (its shaders, pattern and buffers).
// A step counts at most 1/30 s, so the slow frame that makes the 3D part never skips the fade.
float backdropFadeIn(int frame, double step, float& shown) {
    if (frame == 0) return 0.0f;
    shown += static_cast<float>(std::min(step, 1.0 / 30.0));
    return std::min(1.0f, shown / content::ui::MenuBackdrop::kFadeInSeconds);
}

// "dir/level.png", 120 -> "dir/level-120.png".
std::string shotPath(const std::string& path, int frame) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasDot ? path.substr(0, dot) : path;
    return stem + "-" + std::to_string(frame) + (hasDot ? path.substr(dot) : std::string(".png"));
}

}  // namespace

int runDesktop(Game& game, RunSession& session) {
    const Options& options = game.options();
    const bool screenshot = !options.screenshotPath.empty();

    platform::WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.gles = options.gles;
    windowOptions.hidden = screenshot;
    windowOptions.vsync = !screenshot;
    // The game boots (store, services, the front-end scene) on a worker while this thread opens the
    // window, so the first menu frame waits for the slower of the two only. Nothing touches the
    // engine from here until the worker is joined; lines the window writes meanwhile wait here.
    struct EarlyLine {
        platform::LogLevel level;
        platform::LogTag tag;
        std::string text;
    };
    std::vector<EarlyLine> earlyLines;
    bool booted = false, joined = false;
    std::string bootError;
    std::thread booting([&game, &booted, &bootError] { booted = game.boot(bootError); });
    const platform::LogSink log = [&game, &earlyLines, &joined](platform::LogLevel level, platform::LogTag tag,
                                                                std::string_view text) {
        if (joined)
            game.engine().console().log(level, tag, text);
        else
            earlyLines.push_back({level, tag, std::string(text)});
    };
    auto opened = platform::DesktopWindow::open(windowOptions, log);
    booting.join();
    joined = true;
    if (!booted) {
        std::cerr << "pearlsea: " << bootError << "\n";
        return 1;
    }
    platform::Engine& engine = game.engine();
    for (const EarlyLine& line : earlyLines) engine.console().log(line.level, line.tag, line.text);
    if (!opened) {
        std::cerr << "pearlsea: cannot open the game window: " << opened.error()
                  << "\npearlsea: no display? run with --headless to play without a window\n";
        return 1;
    }
    platform::DesktopWindow& window = **opened;
    if (screenshot)
        engine.setAudioBackend(
            std::make_unique<platform::NullAudioBackend>([&engine] { return engine.clock().preciseTime(); }));
    else
        engine.setAudioBackend(std::make_unique<platform::SdlAudioBackend>(log));
    platform::MasterVolume::restore(engine);
    if (std::string error; !session.start(game, error)) {
        std::cerr << "pearlsea: " << error << "\n";
        return 2;
    }

    const bool scripted = !options.inputPath.empty();
    // The player's own hands on the mouse or the screen, not a script, the autoplayer or a replay.
    const bool liveInput = !scripted && !options.autoplay && options.replayPath.empty();
    platform::RenderFrame frame;
    UiCollector ui;
    const content::ui::MenuBackdrop backdrop;
    platform::SceneCollector collector(platform::SceneCollector::effectsFromEnvironment());
    content::ui::AdCard ad;
    scenes::ViewCues cues(engine, ui.feedback(), collector);
    FrameStep gameStep(game, session);
    FrameTimes frameTimes;
    int mostDrawCalls = 0;
    float backdropShown = 0.0f;  // seconds of the menu's sea fading in
    bool shown3d = false;
    Clock::time_point last = Clock::now();
    const Clock::time_point started = last;
    for (int done = 0; !screenshot || done < options.frames; ++done) {
        platform::Input& input = engine.input();
        platform::WindowEvents events = window.pollEvents(input);
        if (events.quit) break;
        // The game pauses in the background and resumes on return.
        if (events.wentToBackground) session.setBackground(game, true);
        if (events.cameToForeground) session.setBackground(game, false);
        Clock::time_point now = Clock::now();
        double seconds = std::chrono::duration<double>(now - last).count();
        last = now;
        const double step = screenshot ? options.dt : std::min(seconds, 0.1);
        if (window.inBackground() && !screenshot) {
            SDL_Delay(50);  // nothing to draw, nothing ticks
            continue;
        }
        input.setScreenSize(window.width(), window.height());
        const double wall = std::chrono::duration<double>(now - started).count();
        const bool adShown = game.ads().isShowingAd();
        ad.begin(adShown, wall);
        if (adShown && (ad.closePressed(input) || session.closesAd(game))) {
            game.ads().closeAd();
            session.adClosed(game);
        }
        if (adShown && !scripted) {
            // The ad has the screen: the game waits behind it and gets no input.
            toggleMuteOnKey(engine);
            input.beginFrame();
        } else {
            // As headless: while an ad shows, a script's frames go on (so its frame numbers count
            // and the ad closes itself) and the input of those frames goes to the ad.
            // While the result is held back its buttons are on the canvas unseen: a tap meant for
            // the level (steering, on a phone) must not press them. The others click by name what
            // the game has up, as headless, so they keep their input.
            if (liveInput && ui.holdsResult()) input.beginFrame();
            const FrameStep::Result result = gameStep.play(static_cast<float>(step), adShown);
            if (result == FrameStep::Result::Failed) {
                std::cerr << "pearlsea: " << gameStep.error() << "\n";
                return FrameStep::kFailedExitCode;
            }
            if (result == FrameStep::Result::Stopped) break;
        }
        frame.width = window.width();
        frame.height = window.height();
        cues.update(frame);  // the frame still holds the last one's camera
        ui.setSaving(platform::PlayerPrefs::saving());
        ui.collect(engine, frame);
        // Behind an opaque full-screen panel the level is not drawn: the menu's sea is. Coming back
        // from a level, the sea fades in again from its own colour instead of cutting in.
        if (ui.coversScreen()) {
            backdrop.fill(frame, engine.clock().time(), backdropFadeIn(done, step, backdropShown));
        } else {
            collector.collect(engine, frame);
            backdropShown = 0.0f;
        }
        ad.draw(frame, wall);
        window.renderer().draw(frame);
        mostDrawCalls = std::max(mostDrawCalls, window.renderer().drawCallsLastFrame());
        const bool listed =
            std::find(options.shotFrames.begin(), options.shotFrames.end(), done + 1) != options.shotFrames.end();
        if (screenshot && (done + 1 == options.frames || listed)) {
            const auto saved = window.renderer().saveScreenshot(
                done + 1 == options.frames ? options.screenshotPath : shotPath(options.screenshotPath, done + 1));
            if (!saved) {
                std::cerr << "pearlsea: cannot save the screenshot: " << saved.error() << "\n";
                return 1;
            }
        }
        window.swap();
        if (done == 0) reportPresented("presented");
        if (!shown3d && !frame.meshes.empty()) {
            shown3d = true;
            reportPresented("3D");
        }
        engine.audio().update();  // after the frame is shown, so the music never holds it back
        frameTimes.frameDone();
        // Given --frames, a window run closes after that many game frames, as headless.
        if (!screenshot && options.framesGiven &&
            engine.clock().frameCount() >= static_cast<std::uint64_t>(options.frames))
            break;
    }
    if (const std::string times = frameTimes.summary(); options.fps && !times.empty())
        std::cout << "pearlsea: " << times << ", at most " << mostDrawCalls << " draw calls a frame, "
                  << window.renderer().trianglesLastFrame() << " triangles in the last\n";
    return 0;
}

}  // namespace app
