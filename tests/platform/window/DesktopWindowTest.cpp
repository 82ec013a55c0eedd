// SDL events, pushed into a hidden offscreen window, as the game's Input and the window's reports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/gl/OffscreenWindow.h"

namespace {

using platform::Input;
using platform::Key;
using platform::WindowEvents;

// Each test pushes SDL events into the queue and then calls frame(), which lets the window turn
// them into Input state and a WindowEvents report. Events pushed before one frame() call are
// handled together, so where a test puts its frame() calls decides what counts as the same frame.
class DesktopWindowTest : public testing::Test {
protected:
    // Skipping here also keeps the test body from running, so window() is not used when no window
    // could be opened.
    void SetUp() override {
        offscreen_ = pearlsea_test::openOffscreen(false, 320, 200);
        if (!offscreen_->window) GTEST_SKIP() << "no offscreen window here: " << offscreen_->error;
        // Opening a window can leave events of its own in the queue. They are dropped so the first
        // frame() of a test sees what that test pushed.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Valid only once SetUp has found a window; it dereferences without a check.
    platform::DesktopWindow& window() { return *offscreen_->window; }

    // SDL copies the event, so a local one is enough. A result of 1 means it was queued; 0 means
    // an event filter dropped it and a negative value is an error. The ASSERT leaves this helper
    // only, not the test that called it.
    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    // Only the key code is filled in and the scancode stays 0, so these tests cover a mapping that
    // goes by key code.
    void key(SDL_Keycode code, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = window().windowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = code;
        push(e);
    }
    // x and y are window coordinates. A `which` of SDL_TOUCH_MOUSEID marks a mouse event that SDL
    // made from a finger.
    void click(int x, int y, bool down, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = window().windowId();
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, not as pixels. No window
    // id is set, so it stays 0.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    void windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window().windowId();
        e.window.event = what;
        push(e);
    }
    void appEvent(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        push(e);
    }
    // beginFrame comes before the poll, so what the poll records belongs to the new frame. Calling
    // it with nothing pushed shows which state lasts and which was for one frame only.
    WindowEvents frame() {
        input_.beginFrame();
        return window().pollEvents(input_);
    }

    // Kept across the frame() calls of one test, so held keys and touches carry over. Each test
    // gets a new fixture and so a new Input.
    Input input_;
    std::unique_ptr<pearlsea_test::OffscreenWindow> offscreen_;
};

TEST_F(DesktopWindowTest, KeysAreHeldUntilReleasedAndPressedOnlyInTheirFrame) {
    key(SDLK_a, true);
    key(SDLK_ESCAPE, true);
    frame();
    EXPECT_TRUE(input_.key(Key::A));
    EXPECT_TRUE(input_.keyDown(Key::A));
    EXPECT_TRUE(input_.keyDown(Key::Escape));

    key(SDLK_a, true, true);  // the keyboard's auto-repeat is not a new press
    frame();
    EXPECT_TRUE(input_.key(Key::A));
    EXPECT_FALSE(input_.keyDown(Key::A));

    key(SDLK_a, false);
    key(SDLK_q, true);  // a key the game does not know
    frame();
    EXPECT_FALSE(input_.key(Key::A));
    // Escape went down in the first frame and no release was pushed, so it is still held two
    // frames later.
    EXPECT_TRUE(input_.key(Key::Escape));
}

TEST_F(DesktopWindowTest, KeysOfTheGameMapFromTheirSdlKeys) {
    const struct {
        SDL_Keycode sdl;
        Key key;
    } cases[] = {{SDLK_a, Key::A},
                 {SDLK_d, Key::D},
                 {SDLK_s, Key::S},
                 {SDLK_n, Key::N},
                 {SDLK_m, Key::M},
                 {SDLK_ESCAPE, Key::Escape},
                 {SDLK_AC_BACK, Key::Escape},
                 {SDLK_SPACE, Key::Space},
                 {SDLK_RETURN, Key::Enter},
                 {SDLK_LEFT, Key::Left},
                 {SDLK_RIGHT, Key::Right},
                 {SDLK_UP, Key::Up},
                 {SDLK_DOWN, Key::Down}};
    // Each key is released and checked before the next one goes down. Two SDL keys share
    // Key::Escape, and one left held would make the check of the other pass by itself.
    for (const auto& c : cases) {
        key(c.sdl, true);
        frame();
        EXPECT_TRUE(input_.key(c.key)) << SDL_GetKeyName(c.sdl);
        key(c.sdl, false);
        frame();
        EXPECT_FALSE(input_.key(c.key)) << SDL_GetKeyName(c.sdl);
    }
}

TEST_F(DesktopWindowTest, LeftClicksArePointerEventsButFingerCopiesAndOtherButtonsAreNot) {
    // Four events go into one frame and two come out: the left press at 100,50 and the left
    // release at 102,51, in that order and each with its own position.
    click(100, 50, true);
    click(100, 50, true, SDL_TOUCH_MOUSEID);  // SDL's mouse copy of a finger
    click(10, 10, true, 0, SDL_BUTTON_RIGHT);
    click(102, 51, false);
    frame();
    ASSERT_EQ(input_.pointerEvents().size(), 2u);
    EXPECT_EQ(input_.pointerEvents()[0].x, 100);
    EXPECT_EQ(input_.pointerEvents()[0].y, 50);
    EXPECT_TRUE(input_.pointerEvents()[0].down);
    EXPECT_EQ(input_.pointerEvents()[1].x, 102);
    EXPECT_FALSE(input_.pointerEvents()[1].down);
    EXPECT_EQ(input_.touchCount(), 0);  // a mouse does not steer
}

TEST_F(DesktopWindowTest, FingersAreTouchesInPixelsAndTheFirstIsAlsoThePointer) {
    finger(SDL_FINGERDOWN, 7001, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 7002, 0.9f, 0.1f);
    frame();
    ASSERT_EQ(input_.touchCount(), 2);
    // The window is 320 by 200, so 0.25 and 0.5 become 80 and 100, and 0.9 across becomes 288.
    EXPECT_FLOAT_EQ(input_.touches()[0].x, 80);
    EXPECT_FLOAT_EQ(input_.touches()[0].y, 100);
    EXPECT_FLOAT_EQ(input_.touches()[1].x, 288);
    // Two fingers went down but there is one pointer event, that of 7001, which landed first.
    ASSERT_EQ(input_.pointerEvents().size(), 1u);
    EXPECT_TRUE(input_.pointerEvents()[0].down);

    // Moving the pointer's finger updates its touch, to 0.5 * 320 = 160, but makes no pointer
    // event; those are for going down and up.
    finger(SDL_FINGERMOTION, 7001, 0.5f, 0.5f);
    finger(SDL_FINGERUP, 7002, 0.9f, 0.1f);  // not the pointer's finger
    frame();
    ASSERT_EQ(input_.touchCount(), 1);
    EXPECT_FLOAT_EQ(input_.touches()[0].x, 160);
    EXPECT_TRUE(input_.pointerEvents().empty());

    finger(SDL_FINGERUP, 7001, 0.5f, 0.5f);
    frame();
    EXPECT_EQ(input_.touchCount(), 0);
    ASSERT_EQ(input_.pointerEvents().size(), 1u);
    EXPECT_FALSE(input_.pointerEvents()[0].down);
    EXPECT_FLOAT_EQ(input_.pointerEvents()[0].x, 160);
}

TEST_F(DesktopWindowTest, GoingToTheBackgroundAndComingBackAreReported) {
    // An event is an SDL event type, with the window event when the type is SDL_WINDOWEVENT.
    const struct {
        const char* name;
        Uint32 away;
        Uint8 awayWindow;
        Uint32 back;
        Uint8 backWindow;
    } cases[] = {
        {"minimised", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED},
        {"app sent away", SDL_APP_WILLENTERBACKGROUND, 0, SDL_APP_DIDENTERFOREGROUND, 0},
    };
    // The window code is used only when the type is SDL_WINDOWEVENT; the 0 in the app row is a
    // filler.
    const auto send = [this](Uint32 type, Uint8 what) { type == SDL_WINDOWEVENT ? windowEvent(what) : appEvent(type); };
    for (const auto& c : cases) {
        send(c.away, c.awayWindow);
        WindowEvents events = frame();
        EXPECT_TRUE(events.wentToBackground) << c.name;
        EXPECT_FALSE(events.cameToForeground) << c.name;
        EXPECT_TRUE(window().inBackground()) << c.name;
        // Nothing was pushed for this second frame, so the change is not reported again although
        // the window is still in the background.
        EXPECT_FALSE(frame().wentToBackground) << c.name << ": reported once";

        send(c.back, c.backWindow);
        events = frame();
        EXPECT_TRUE(events.cameToForeground) << c.name;
        EXPECT_FALSE(window().inBackground()) << c.name;
    }
    // Away and back before the next poll: nothing to pause for.
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    // One poll handles both events and ends in the state it began in, so the flags tell the net
    // change of a poll and not each event.
    const WindowEvents blink = frame();
    EXPECT_FALSE(blink.wentToBackground || blink.cameToForeground);
}

// Being minimised and being sent away by the system are separate reasons. Restoring the window
// ends only the first, so the return is reported when the second ends too.
TEST_F(DesktopWindowTest, StillInTheBackgroundWhileEitherReasonHolds) {
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    appEvent(SDL_APP_WILLENTERBACKGROUND);
    frame();
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(frame().cameToForeground);
    EXPECT_TRUE(window().inBackground());
    appEvent(SDL_APP_DIDENTERFOREGROUND);
    EXPECT_TRUE(frame().cameToForeground);
}

TEST_F(DesktopWindowTest, LosingFocusReleasesWhatWasHeld) {
    key(SDLK_d, true);
    finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f);
    frame();
    // No key or finger release is pushed. Losing focus has to clear them by itself, since releases
    // made while another window has the focus may not arrive here.
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    const WindowEvents events = frame();
    EXPECT_TRUE(events.focusLost);
    EXPECT_FALSE(input_.key(Key::D));
    EXPECT_EQ(input_.touchCount(), 0);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(frame().focusGained);
}

TEST_F(DesktopWindowTest, QuitIsReportedFromEitherSource) {
    appEvent(SDL_QUIT);
    EXPECT_TRUE(frame().quit);
    // An empty frame follows, to show that a quit is reported once and not kept.
    EXPECT_FALSE(frame().quit);
    windowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(frame().quit);
}

TEST_F(DesktopWindowTest, InputKnowsTheScreenSize) {
    // input_ is made without a size and meets the window only in frame(), so that call has to come
    // first.
    frame();
    EXPECT_EQ(input_.screenWidth(), 320);
    EXPECT_EQ(input_.screenHeight(), 200);
    EXPECT_EQ(window().width(), 320);
}

TEST_F(DesktopWindowTest, F11TogglesFullscreen) {
    const bool before = window().fullscreen();
    key(SDLK_F11, true);
    frame();
    EXPECT_TRUE(input_.keyDown(Key::F11));
    EXPECT_NE(window().fullscreen(), before);
    // The release and the new press fall into one frame and still count as a second toggle, which
    // brings back the state from the start of the test.
    key(SDLK_F11, false);
    key(SDLK_F11, true);
    frame();
    EXPECT_EQ(window().fullscreen(), before);
}

// Unsets environment variables for the life of the object.
class ScopedUnset {
public:
    explicit ScopedUnset(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            // The value is copied before unsetenv, which may make the pointer from getenv invalid.
            // An empty optional records that the variable was not set, which differs from one set
            // to an empty string.
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
            unsetenv(name);
        }
    }
    // Variables that were not set before are left unset.
    ~ScopedUnset() {
        for (const auto& [name, value] : saved_)
            if (value) setenv(name.c_str(), value->c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DesktopWindowOpen, AVisibleWindowWithNoDisplayIsAnError) {
    // Has to stand before open(), and as a named object it lasts to the end of the test.
    // SDL_VIDEODRIVER could pick a driver that needs no display; the other two name the X11 and
    // Wayland displays.
    const ScopedUnset noDisplay{"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
    platform::WindowOptions options;
    options.width = 200;
    options.height = 100;
    const auto opened = platform::DesktopWindow::open(options, [](const std::string&) {});
    ASSERT_FALSE(opened);
    EXPECT_FALSE(opened.error().empty());
}

}  // namespace
