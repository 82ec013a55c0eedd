// Input state as the game reads it: keys held, keys pressed in this frame, touches with screen
// positions (the first touch is index 0), taps/clicks of this frame for the UI, and the screen size.
// The runner writes it before each frame.
#pragma once

#include <set>
#include <vector>

namespace platform {

enum class Key { A, D, S, N, M, Escape, F11, Space, Enter, Left, Right, Up, Down };

struct Touch {
    int id = 0;
    float x = 0;       // pixels from the left
    float y = 0;       // pixels from the top
    float startX = 0;  // where it began
    float startY = 0;
    bool began = false;    // since the last frame
    bool claimed = false;  // began on a UI button: it is the button's for its whole life
};

// A press or release of the pointer (mouse button or first finger), for UI hit-testing.
struct PointerEvent {
    float x = 0;
    float y = 0;
    bool down = false;
};

class Input {
public:
    bool key(Key key) const { return held_.count(key) != 0; }
    bool keyDown(Key key) const { return pressed_.count(key) != 0; }  // pressed in this frame
    const std::vector<Touch>& touches() const { return touches_; }
    // The first touch the UI has not claimed (the one that may steer), or null.
    const Touch* firstUnclaimedTouch() const;
    void claimTouch(int id);
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const std::vector<PointerEvent>& pointerEvents() const { return pointer_; }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    // Runner side.
    void beginFrame();  // forgets this frame's presses and pointer events
    void setKey(Key key, bool down);
    void touchDown(int id, float x, float y);
    void touchMove(int id, float x, float y);
    void touchUp(int id);
    void pointer(float x, float y, bool down) { pointer_.push_back({x, y, down}); }
    void setScreenSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    void releaseAll();  // e.g. when the window loses focus

private:
    std::set<Key> held_;
    std::set<Key> pressed_;
    std::vector<Touch> touches_;
    std::vector<PointerEvent> pointer_;
    int width_ = 1280;
    int height_ = 720;
};

}  // namespace platform
