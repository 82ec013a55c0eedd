#include "platform/window/DesktopWindow.h"

#include <cstdlib>
#include <cstring>
#include <optional>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace platform {
namespace {

std::optional<Key> keyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_a:
            return Key::A;
        case SDLK_d:
            return Key::D;
        case SDLK_s:
            return Key::S;
        case SDLK_n:
            return Key::N;
        case SDLK_m:
            return Key::M;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_AC_BACK:
            return Key::Escape;  // a phone's back button
        case SDLK_F11:
            return Key::F11;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
            return Key::Enter;
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        default:
            return std::nullopt;
    }
}

// A visible window wanted, but SDL found no display and fell back to a driver that shows nothing.
bool fellBackToInvisible() {
    const char* chosen = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked) return false;
    const std::string driver = chosen ? chosen : "";
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

void setContextAttributes(bool gles) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene has a depth buffer of its own
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

// Keeps the Mesa DRI driver loaded once a context has used it. Unloading it when the last window
// goes leaks a block inside the driver (which AddressSanitizer's leak check reports), and a window
// opened later would load and set it up again.
void pinGlDriver() {
#if defined(__linux__) && !defined(__ANDROID__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            const std::size_t length = name ? std::strlen(name) : 0;
            if (length > 7 && std::strstr(name, "/dri/") && std::strcmp(name + length - 7, "_dri.so") == 0)
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);  // the handle is kept on purpose
            return 0;
        },
        nullptr);
#endif
}

#ifdef __EMSCRIPTEN__
// A page's canvas is sized in CSS pixels and drawn at the device's own.
constexpr Uint32 kPlatformFlags = SDL_WINDOW_ALLOW_HIGHDPI;
#else
constexpr Uint32 kPlatformFlags = 0;
#endif

constexpr GLuint64 kFrameWaitNs = 10'000'000'000;  // a frame the driver never finishes does not hang the game

// Wayland cannot be reached without the user's runtime folder, and trying prints a line of its
// own on every start without a display; SDL then goes on to the next driver anyway.
void skipUnreachableWayland() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if ((runtime && *runtime) || (display && *display == '/')) return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name != "wayland") drivers += (drivers.empty() ? "" : ",") + name;
    }
    // Below the environment: an SDL_VIDEODRIVER the user set still wins.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

}  // namespace

Result<std::unique_ptr<DesktopWindow>> DesktopWindow::open(const WindowOptions& options, Log log) {
    std::unique_ptr<DesktopWindow> window(new DesktopWindow());
    skipUnreachableWayland();
    auto video = sdl::SdlSubsystem::open(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (!video) return fail(video.error());
    window->video_ = std::move(video).value();
    if (!options.hidden && fellBackToInvisible())
        return fail(std::string("no display (SDL fell back to its '") + SDL_GetCurrentVideoDriver() +
                    "' video driver)");

    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | kPlatformFlags |
                         (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    // A single-sampled window: the 3D scene gets its samples in buffers of its own, made at the
    // first 3D frame, so neither the window nor the first menu frame waits for them.
    setContextAttributes(options.gles);
    window->window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                           options.width, options.height, flags));
    if (window->window_) window->context_.reset(SDL_GL_CreateContext(window->window_.get()));
    if (!window->window_ || !window->context_) return fail(std::string(SDL_GetError()));
    pinGlDriver();
    // The offscreen driver's swap neither shows nor waits, so queued frames piled up in the GL
    // driver (a gigabyte over a few hundred frames).
    const char* driver = SDL_GetCurrentVideoDriver();
    window->paceFrames_ = driver && std::strcmp(driver, "offscreen") == 0;
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);

    auto renderer = gl::GlRenderBackend::create(std::move(log), options.multisamples);
    if (!renderer) return fail(renderer.error());
    window->renderer_ = std::move(renderer).value();
    return window;
}

DesktopWindow::~DesktopWindow() = default;

int DesktopWindow::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_.get(), &w, &h);
    return w;
}

int DesktopWindow::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_.get(), &w, &h);
    return h;
}

bool DesktopWindow::fullscreen() const {
    return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void DesktopWindow::setFullscreen(bool on) {
    SDL_SetWindowFullscreen(window_.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

std::string DesktopWindow::glVersion() const {
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return text ? text : "";
}

void DesktopWindow::swap() {
    SDL_GL_SwapWindow(window_.get());
    if (!paceFrames_) return;
    if (lastFrame_) glClientWaitSync(lastFrame_.get(), GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitNs);
    lastFrame_.reset(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
}

WindowEvents DesktopWindow::pollEvents(Input& input) {
    WindowEvents events;
    const bool wasInBackground = inBackground();
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window_.get(), &windowWidth, &windowHeight);
    // Mouse positions come in window units; the UI works in drawable pixels.
    const float scaleX = windowWidth > 0 ? static_cast<float>(width()) / static_cast<float>(windowWidth) : 1.0f;
    const float scaleY = windowHeight > 0 ? static_cast<float>(height()) / static_cast<float>(windowHeight) : 1.0f;
    input.setScreenSize(width(), height());

    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        const bool before = inBackground();
        switch (event.type) {
            case SDL_QUIT:
                events.quit = true;
                break;
            case SDL_APP_TERMINATING:
                events.quit = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                appInBackground_ = true;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                appInBackground_ = false;
                break;
            case SDL_WINDOWEVENT:
                handleWindowEvent(event.window, input, events);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                handleKey(event.key, input);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Fingers come as finger events; SDL's copies of them as mouse clicks are skipped.
                if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                    input.pointer(static_cast<float>(event.button.x) * scaleX,
                                  static_cast<float>(event.button.y) * scaleY, event.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                handleFinger(event.tfinger, input);
                break;
            default:
                break;
        }
        if (inBackground() != before) (inBackground() ? events.wentToBackground : events.cameToForeground) = true;
    }
    // Away and back within one poll: nothing for the caller to do.
    if (inBackground() == wasInBackground) events.wentToBackground = events.cameToForeground = false;
    input.setScreenSize(width(), height());
    return events;
}

void DesktopWindow::handleWindowEvent(const SDL_WindowEvent& event, Input& input, WindowEvents& events) {
    switch (event.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            minimised_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            input.releaseAll();
            touchIds_.clear();
            pointerFingerDown_ = false;
            events.focusLost = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            events.focusGained = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            events.resized = true;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            events.quit = true;
            break;
        default:
            break;
    }
}

void DesktopWindow::handleKey(const SDL_KeyboardEvent& event, Input& input) {
    if (event.repeat) return;
    const std::optional<Key> key = keyOf(event.keysym.sym);
    if (!key) return;
    const bool down = event.type == SDL_KEYDOWN;
    input.setKey(*key, down);
    if (*key == Key::F11 && down) setFullscreen(!fullscreen());
}

void DesktopWindow::handleFinger(const SDL_TouchFingerEvent& event, Input& input) {
    const float x = event.x * static_cast<float>(width());
    const float y = event.y * static_cast<float>(height());
    if (event.type == SDL_FINGERDOWN) {
        input.touchDown(touchId(event.fingerId), x, y);
        if (!pointerFingerDown_) {
            pointerFingerDown_ = true;
            pointerFinger_ = event.fingerId;
            input.pointer(x, y, true);
        }
    } else if (event.type == SDL_FINGERMOTION) {
        input.touchMove(touchId(event.fingerId), x, y);
    } else {
        input.touchUp(touchId(event.fingerId));
        touchIds_.erase(event.fingerId);
        if (pointerFingerDown_ && pointerFinger_ == event.fingerId) {
            pointerFingerDown_ = false;
            input.pointer(x, y, false);
        }
    }
}

int DesktopWindow::touchId(SDL_FingerID finger) {
    const auto found = touchIds_.find(finger);
    if (found != touchIds_.end()) return found->second;
    return touchIds_[finger] = nextTouchId_++;
}

}  // namespace platform
