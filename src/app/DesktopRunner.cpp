/*
 * Plays the game in a desktop window, or renders a fixed number of frames in a hidden one and
 * saves the last as a picture. Each pass polls the window, then either lets an ad hold the screen
 * or applies the input script and advances the game, and finally collects, draws and swaps. The
 * result is the process exit code: 1 for a window or screenshot failure, 2 for an unreadable input
 * script, kClickFailed for a scripted step that fails.
 */
#include "app/DesktopRunner.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <vector>

#include "app/AdOverlay.h"
#include "app/ScriptLoading.h"
#include "app/UiCollector.h"
#include "platform/audio/MasterVolume.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/render/SceneCollector.h"
#include "platform/sdl/SdlMixerAudioBackend.h"
#include "platform/window/DesktopWindow.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// Takes the times by value because it sorts them. Both figures are picked entries, not
// interpolated: of 200 frames the median is sorted entry 100 and the 95th percentile entry 190,
// counted from zero.
void printFrameTimes(std::vector<double> ms, int mostDrawCalls, std::size_t triangles) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    double median = ms[ms.size() / 2];
    double p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    std::cout << "pearlsea: " << ms.size() << " frames, frame time median " << median << " ms, 95th percentile "
              << p95 << " ms, at most " << mostDrawCalls << " draw calls a frame, " << triangles
              << " triangles in the last\n";
}

// Pauses the game when the window goes to the background, resumes it on return.
void setBackground(Game& game, bool background) {
    platform::Engine& engine = game.engine();
    // A repeated window event stops here, so audio, ads and the application are switched once per
    // change.
    if (engine.application().isPaused() == background) return;
    engine.audio().pauseAll(background);
    game.ads().onPause(background);
    engine.application().setPaused(background);
}

}  // namespace

int runDesktop(Game& game) {
    const Options& options = game.options();
    platform::Engine& engine = game.engine();
    const bool screenshot = !options.screenshotPath.empty();
    auto log = [&engine](const std::string& line) { engine.console().log(line); };

    platform::WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.gles = options.gles;
    windowOptions.hidden = screenshot;
    windowOptions.vsync = !screenshot;
    auto opened = platform::DesktopWindow::open(windowOptions, log);
    if (!opened.window) {
        std::cerr << "pearlsea: cannot open the game window: " << opened.error
                  << "\npearlsea: no display? run with --headless to play without a window\n";
        return 1;
    }
    platform::DesktopWindow& window = *opened.window;
    // A screenshot run needs no sound device: the null backend gets its time from the engine's
    // clock.
    if (screenshot)
        engine.setAudioBackend(std::make_unique<platform::NullAudioBackend>(
            [&engine] { return engine.clock().preciseTime(); }));
    else
        engine.setAudioBackend(std::make_unique<platform::SdlMixerAudioBackend>(log));
    platform::MasterVolume::restore(engine);

    InputScript script;
    if (!loadInputScript(options.inputPath, script)) return 2;
    platform::RenderFrame frame;
    platform::SceneCollector collector(platform::SceneCollector::effectsFromEnvironment());
    AdOverlay ad;
    std::vector<double> frameTimes;
    int mostDrawCalls = 0;
    Clock::time_point last = Clock::now();
    const Clock::time_point started = last;
    for (int done = 0; !screenshot || done < options.frames; ++done) {
        platform::Input& input = engine.input();
        platform::WindowEvents events = window.pollEvents(input);
        if (events.quit) break;
        if (events.wentToBackground) setBackground(game, true);
        if (events.cameToForeground) setBackground(game, false);
        Clock::time_point now = Clock::now();
        double seconds = std::chrono::duration<double>(now - last).count();
        // Moved on before the background check below, so time spent in the background does not
        // pile up into one huge step on return.
        last = now;
        if (window.inBackground() && !screenshot) {
            SDL_Delay(50);  // nothing to draw, nothing ticks
            continue;
        }
        input.setScreenSize(window.width(), window.height());
        if (input.keyDown(platform::Key::M)) platform::MasterVolume::toggle(engine);
        // Real time since the loop began, for the ad overlay: it keeps running while an ad stops
        // the game.
        const double wall = std::chrono::duration<double>(now - started).count();
        ad.begin(game.ads().isShowingAd(), wall);
        if (game.ads().isShowingAd()) {
            // The ad has the screen: the game waits behind it and gets no input.
            if (ad.closePressed(input)) game.ads().closeAd();
            // game.frame is skipped in this branch, so the runner begins the next input frame
            // itself, after closePressed has read this one.
            input.beginFrame();
        } else {
            std::string error;
            // The number of the frame about to run, by the engine's clock and not by done: with 9
            // frames counted, the script is asked for frame 10.
            const int frameNumber = static_cast<int>(engine.clock().frameCount()) + 1;
            if (script.applyBefore(frameNumber, engine, error) != 0) {
                std::cerr << "pearlsea: " << error << "\n";
                return InputScript::kClickFailed;
            }
            // Screenshot runs step by the fixed dt, whatever the machine's speed. In play a stall
            // is capped: a pass 0.5 s after the last advances the game by 0.1 s.
            float dt = screenshot ? static_cast<float>(options.dt) : static_cast<float>(std::min(seconds, 0.1));
            game.frame(dt);
            if (engine.application().quitRequested()) break;
        }
        frame.width = window.width();
        frame.height = window.height();
        collector.collect(engine, frame);
        frame.ui.clear();
        collectUi(engine, window.renderer(), frame);
        ad.draw(frame, wall);
        window.renderer().draw(frame);
        mostDrawCalls = std::max(mostDrawCalls, window.renderer().drawCallsLastFrame());
        // done counts from zero, so with 60 frames the picture is taken at done 59, after the draw
        // and before the swap.
        if (screenshot && done + 1 == options.frames) {
            std::string error;
            if (!window.renderer().saveScreenshot(options.screenshotPath, error)) {
                std::cerr << "pearlsea: cannot save the screenshot: " << error << "\n";
                return 1;
            }
        }
        window.swap();
        // The first pass is left out: its time runs from the set-up before the loop, not from an
        // earlier frame.
        if (done > 0) frameTimes.push_back(seconds * 1000.0);  // from one frame's start to the next
    }
    if (options.fps) printFrameTimes(frameTimes, mostDrawCalls, window.renderer().trianglesLastFrame());
    return 0;
}

}  // namespace app
