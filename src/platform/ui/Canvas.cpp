/*
 * Resolves screen points to buttons and turns pointer presses and releases into clicks. While the
 * canvas is enabled, a frame-start hook claims the touches that began on a button, and update()
 * later works through the pointer events; both use the same hit test, which lays the canvas out
 * anew for each point. Only pressed_ lasts between calls, carrying a press to its release, which
 * may come frames later.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Input.h"
#include "platform/scene/SceneHost.h"

namespace platform::ui {
namespace {

template <class T>
bool catches(const GameObject& object) {
    const T* widget = object.getComponent<T>();
    if (!widget || !widget->enabled()) return false;
    // Image and Text can opt out through raycastTarget; Slider and Button have no such field, so
    // an enabled one catches.
    if constexpr (requires { widget->raycastTarget; })
        return widget->raycastTarget;
    else
        return true;
}

bool catchesTaps(const GameObject& object) {
    return catches<Image>(object) || catches<Text>(object) || catches<Slider>(object) || catches<Button>(object);
}

// The first enabled button on the object or above it, up to the canvas.
Button* handlingButton(const GameObject& hit, const GameObject& canvas) {
    for (const GameObject* at = &hit; at; at = at->parent()) {
        Button* button = at->getComponent<Button>();
        // A disabled button is passed over for one further up, while an enabled but
        // non-interactable one ends the climb.
        if (button && button->enabled()) return button;
        if (at == &canvas) break;
    }
    return nullptr;
}

}  // namespace

Button* Canvas::buttonAt(const std::vector<LaidOutObject>& layout, float x, float y) {
    if (layout.empty()) return nullptr;
    const GameObject& canvas = *layout.front().object;
    // Layout is in draw order, so walking it backwards meets the front-most object first. The
    // first catcher settles the result, even with no button above it: a plain panel image shields
    // the buttons behind it.
    for (auto at = layout.rbegin(); at != layout.rend(); ++at) {
        if (!at->rect.contains(x, y) || !catchesTaps(*at->object)) continue;
        Button* button = handlingButton(*at->object, canvas);
        return button && button->interactable ? button : nullptr;
    }
    return nullptr;
}

Button* Canvas::buttonAt(float x, float y) const {
    const Input& input = host().input();
    return buttonAt(CanvasLayout::layout(gameObject(), input.screenWidth(), input.screenHeight()), x, y);
}

void Canvas::onEnable() { host().frameStartedHook().add(Action<>::bind(this, &Canvas::claimTouchesOnButtons)); }

void Canvas::onDisable() { host().frameStartedHook().remove(Action<>::bind(this, &Canvas::claimTouchesOnButtons)); }

void Canvas::claimTouchesOnButtons() {
    Input& input = host().input();
    for (const Touch& touch : input.touches())
        if (touch.began && !touch.claimed && buttonAt(touch.startX, touch.startY)) input.claimTouch(touch.id);
}

void Canvas::update() {
    // A click may change the screen, so every event is hit-tested against a fresh layout.
    for (const PointerEvent& event : host().input().pointerEvents()) {
        Button* hit = buttonAt(event.x, event.y);
        if (event.down) {
            pressed_ = hit ? hit->self<Button>() : Ref<Button>();
            continue;
        }
        Button* pressed = pressed_.get();
        pressed_ = nullptr;
        // A button made non-interactable while held gives a null hit here, so its release clicks
        // nothing.
        if (pressed && pressed == hit) pressed->onClick.invoke();
    }
}

}  // namespace platform::ui
