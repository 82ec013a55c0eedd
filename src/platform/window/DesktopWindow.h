// The desktop (and phone) window: an SDL2 window with a GL 3.3 core or GL ES 3.0 context and the
// GL render backend on it. Turns SDL events into the engine's Input (keys, mouse clicks and the
// first finger as pointer events, fingers as touches in pixels, the window size) and reports
// quit, going to the background and coming back, so the caller can pause.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/Input.h"
#include "platform/core/Result.h"
#include "platform/gl/GlRenderBackend.h"
#include "platform/sdl/SdlSubsystem.h"

namespace platform {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Pearl Sea";
    bool gles = false;    // GL ES 3.0 instead of GL 3.3 core
    bool hidden = false;  // never shown (tests, screenshots); allows the offscreen video driver
    bool vsync = true;
    int multisamples = 4;  // for the 3D scene; quietly fewer or none where the context offers fewer
};

// What happened in one pollEvents(), besides what went into Input.
struct WindowEvents {
    bool quit = false;
    bool wentToBackground = false;  // minimised, or the app was sent to the background
    bool cameToForeground = false;
    bool focusLost = false;  // held keys and touches were released
    bool focusGained = false;
    bool resized = false;
};

class DesktopWindow {
public:
    using Log = gl::GlRenderBackend::Log;

    // Fails with SDL's or GL's reason.
    static Result<std::unique_ptr<DesktopWindow>> open(const WindowOptions& options, Log log = {});
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Takes every pending event into input (call input.beginFrame() first). F11 also toggles
    // fullscreen here.
    WindowEvents pollEvents(Input& input);
    void swap();

    gl::GlRenderBackend& renderer() { return *renderer_; }
    int width() const;  // drawable pixels
    int height() const;
    bool inBackground() const { return minimised_ || appInBackground_; }
    bool fullscreen() const;
    void setFullscreen(bool on);
    bool gles() const { return renderer_->gles(); }
    std::string glVersion() const;
    Uint32 windowId() const { return SDL_GetWindowID(window_.get()); }

private:
    DesktopWindow() = default;
    void handleWindowEvent(const SDL_WindowEvent& event, Input& input, WindowEvents& events);
    void handleKey(const SDL_KeyboardEvent& event, Input& input);
    void handleFinger(const SDL_TouchFingerEvent& event, Input& input);
    int touchId(SDL_FingerID finger);

    // Declared in the order they are made; they go in reverse: the renderer before its context.
    std::unique_ptr<sdl::SdlSubsystem> video_;
    std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> window_{nullptr, &SDL_DestroyWindow};
    std::unique_ptr<void, decltype(&SDL_GL_DeleteContext)> context_{nullptr, &SDL_GL_DeleteContext};
    // Without a display nothing paces the frames: each swap waits for the frame before it to be
    // drawn, so one frame at most is queued and the first is shown without waiting.
    struct SyncDeleter {
        void operator()(GLsync sync) const { glDeleteSync(sync); }
    };
    bool paceFrames_ = false;
    std::unique_ptr<std::remove_pointer_t<GLsync>, SyncDeleter> lastFrame_;
    std::unique_ptr<gl::GlRenderBackend> renderer_;
    bool minimised_ = false;
    bool appInBackground_ = false;
    std::map<SDL_FingerID, int> touchIds_;
    int nextTouchId_ = 0;
    SDL_FingerID pointerFinger_ = 0;
    bool pointerFingerDown_ = false;
};

}  // namespace platform
