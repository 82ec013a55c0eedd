#include "WebRunner.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/running/FrameStep.h"
#include "app/running/Game.h"
#include "app/running/RunnerKeys.h"
#include "app/sessions/RunSession.h"
#include "app/view/UiCollector.h"
#include "content/ui/AdCard.h"
#include "content/ui/MenuBackdrop.h"
#include "platform/audio/MasterVolume.h"
#include "platform/core/SqlitePreferences.h"
#include "platform/render/SceneCollector.h"
#include "platform/sdk/analytics/EventJson.h"
#include "platform/sdl/SdlAudioBackend.h"
#include "platform/window/DesktopWindow.h"
#include "scenes/ViewCues.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// Where the page mounts its IndexedDB store (see web/page/pearlsea-page.js).
constexpr const char* kStoreFolder = "/prefs";

// Tells the page, which shows it instead of the canvas.
void showFailure(const std::string& message) {
    std::cerr << "pearlsea: " << message << "\n";
    MAIN_THREAD_EM_ASM(
        {
            if (Module.pearlseaFailed) Module.pearlseaFailed(UTF8ToString($0));
        },
        message.c_str());
}

// Everything the frames use, on the heap: the browser calls back long after runWeb returned.
struct WebGame {
    explicit WebGame(Options options) : options(std::move(options)) {}

    Options options;
    RunSession session;
    std::unique_ptr<Game> game;
    std::unique_ptr<platform::DesktopWindow> window;
    std::thread booting;
    std::atomic<bool> bootDone{false};
    bool booted = false;
    bool started = false;
    std::string bootError;
    std::vector<std::string> earlyLines;  // the window's lines while the boot runs

    platform::RenderFrame frame;
    UiCollector ui;
    content::ui::MenuBackdrop backdrop;
    std::unique_ptr<platform::SceneCollector> collector;
    std::unique_ptr<scenes::ViewCues> cues;
    content::ui::AdCard ad;
    float backdropShown = 0.0f;
    int frames = 0;
    Clock::time_point last = Clock::now();
    Clock::time_point wallStart = last;
};

// The page copies /prefs to IndexedDB when told, so that a reload or a closed tab keeps it.
void storeChanged() {
    MAIN_THREAD_EM_ASM({
        if (Module.pearlseaStored) Module.pearlseaStored();
    });
}

// The analytics events of the frame, on the page's console (as a debug console shows them); each
// one was also appended to the event store in /prefs.
void reportEvents(Game& game) {
    const auto events = game.analytics().takeReceived();
    for (const auto& event : events)
        std::cout << "pearlsea: event " << platform::analytics::eventJsonLine(event) << "\n";
    if (!events.empty()) storeChanged();
}

void stop(WebGame& web) {
    emscripten_cancel_main_loop();
    web.window.reset();
}

// The boot's end, seen from a frame: the worker has returned, so joining it waits for nothing.
bool finishBoot(WebGame& web) {
    web.booting.join();
    if (!web.bootDone || !web.booted) {
        showFailure(web.bootError.empty() ? "the game did not start" : web.bootError);
        return false;
    }
    platform::Engine& engine = web.game->engine();
    for (const std::string& line : web.earlyLines) engine.console().log(line);
    web.earlyLines.clear();
    engine.setAudioBackend(std::make_unique<platform::SdlAudioBackend>(
        [&engine](const std::string& line) { engine.console().log(line); }));
    platform::MasterVolume::restore(engine);
    if (auto* store = dynamic_cast<platform::SqlitePreferences*>(&web.game->store()))
        store->setOnCommitted(storeChanged);
    storeChanged();  // what the boot wrote
    // The page reads each event: it prints them and copies the analytics store after them.
    web.game->analytics().keepReceived(true);
    if (std::string error; !web.session.start(*web.game, error)) {
        showFailure(error);
        return false;
    }
    web.collector = std::make_unique<platform::SceneCollector>(platform::SceneCollector::effectsFromEnvironment());
    web.cues = std::make_unique<scenes::ViewCues>(engine, web.ui.feedback(), *web.collector);
    web.started = true;
    web.last = Clock::now();
    web.wallStart = web.last;
    MAIN_THREAD_EM_ASM({
        if (Module.pearlseaStarted) Module.pearlseaStarted();
    });
    return true;
}

float backdropFadeIn(WebGame& web, double step) {
    if (web.frames == 0) return 0.0f;
    web.backdropShown += static_cast<float>(std::min(step, 1.0 / 30.0));
    return std::min(1.0f, web.backdropShown / content::ui::MenuBackdrop::kFadeInSeconds);
}

// One frame as the desktop runner plays it, at the time the browser gives.
void playFrame(WebGame& web) {
    Game& game = *web.game;
    platform::Engine& engine = game.engine();
    platform::Input& input = engine.input();
    platform::WindowEvents events = web.window->pollEvents(input);
    if (events.wentToBackground) web.session.setBackground(game, true);
    if (events.cameToForeground) web.session.setBackground(game, false);
    const Clock::time_point now = Clock::now();
    const double step = std::min(std::chrono::duration<double>(now - web.last).count(), 0.1);
    web.last = now;
    if (web.window->inBackground()) return;
    input.setScreenSize(web.window->width(), web.window->height());
    const double wall = std::chrono::duration<double>(now - web.wallStart).count();
    const bool adShown = game.ads().isShowingAd();
    web.ad.begin(adShown, wall);
    if (adShown && (web.ad.closePressed(input) || web.session.closesAd(game))) {
        game.ads().closeAd();
        web.session.adClosed(game);
    }
    if (adShown) {
        toggleMuteOnKey(engine);
        input.beginFrame();
    } else {
        FrameStep frameStep(game, web.session);
        const FrameStep::Result result = frameStep.play(static_cast<float>(step));
        if (result == FrameStep::Result::Failed) {
            showFailure(frameStep.error());
            stop(web);
            return;
        }
        reportEvents(game);
        if (result == FrameStep::Result::Stopped) {
            stop(web);
            return;
        }
    }
    platform::RenderFrame& frame = web.frame;
    frame.width = web.window->width();
    frame.height = web.window->height();
    web.cues->update(frame);
    web.ui.collect(engine, frame);
    if (web.ui.coversScreen())
        web.backdrop.fill(frame, engine.clock().time(), backdropFadeIn(web, step));
    else
        web.collector->collect(engine, frame);
    web.ad.draw(frame, wall);
    web.window->renderer().draw(frame);
    web.window->swap();
    engine.audio().update();
    if (web.frames == 0) std::cout << "pearlsea: first frame shown\n";
    ++web.frames;
}

void onAnimationFrame(void* state) {
    WebGame& web = *static_cast<WebGame*>(state);
    if (!web.started) {
        if (!web.bootDone.load()) return;  // the menu waits for the boot; the page keeps its loading screen
        if (!finishBoot(web)) {
            stop(web);
            return;
        }
    }
    playFrame(web);
}

// The canvas's size in CSS pixels; SDL scales it by the device pixel ratio.
void canvasSize(int& width, int& height) {
    double w = 0, h = 0;
    if (emscripten_get_element_css_size("#canvas", &w, &h) == EMSCRIPTEN_RESULT_SUCCESS && w >= 1 && h >= 1) {
        width = static_cast<int>(std::lround(w));
        height = static_cast<int>(std::lround(h));
    }
}

}  // namespace

int runWeb(Options options) {
    if (options.prefsPath.empty()) options.prefsPath = std::string(kStoreFolder) + "/preferences.db";
    // Owned by the browser's loop from here on; the page's end takes it.
    auto* web = new WebGame(std::move(options));
    std::string error;
    if (!web->session.prepare(web->options, error)) {
        showFailure(error);
        return 2;
    }
    web->game = std::make_unique<Game>(web->options);
    // The boot reads the store, which the worker's file calls reach through the page's thread:
    // that thread goes back to the browser at once, and each frame asks whether the boot is done.
    web->booting = std::thread([web] {
        web->booted = web->game->boot(web->bootError);
        web->bootDone = true;
    });

    platform::WindowOptions windowOptions;
    canvasSize(windowOptions.width, windowOptions.height);
    windowOptions.gles = true;  // WebGL 2 is OpenGL ES 3.0
    auto opened = platform::DesktopWindow::open(windowOptions, [web](const std::string& line) {
        if (web->started)
            web->game->engine().console().log(line);
        else
            web->earlyLines.push_back(line);
    });
    if (!opened) {
        showFailure("cannot draw: " + opened.error());
        return 1;  // the boot worker is left to finish; the page shows the message
    }
    web->window = std::move(opened).value();
    emscripten_set_main_loop_arg(onAnimationFrame, web, 0, false);
    return 0;
}

}  // namespace app
