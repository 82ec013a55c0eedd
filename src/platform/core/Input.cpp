/*
 * Collects the runner's events into state the game can poll: held keys and touches last until
 * released, while presses, pointer events and the began flags last until the next beginFrame().
 */
#include "platform/core/Input.h"

#include <algorithm>

namespace platform {

void Input::beginFrame() {
    pressed_.clear();
    pointer_.clear();
    for (Touch& t : touches_) t.began = false;
}

void Input::setKey(Key key, bool down) {
    if (down) {
        // Only a change from up to down counts as a press, so repeated down events for a held key
        // add none.
        if (held_.insert(key).second) pressed_.insert(key);
    } else {
        held_.erase(key);
    }
}

void Input::touchDown(int id, float x, float y) {
    // Drops a touch still held under this id, so no id is in the list twice.
    touchUp(id);
    touches_.push_back({id, x, y, x, y, true, false});
}

const Touch* Input::firstUnclaimedTouch() const {
    auto found = std::find_if(touches_.begin(), touches_.end(), [](const Touch& t) { return !t.claimed; });
    return found != touches_.end() ? &*found : nullptr;
}

void Input::claimTouch(int id) {
    for (Touch& t : touches_)
        if (t.id == id) t.claimed = true;
}

void Input::touchMove(int id, float x, float y) {
    for (Touch& t : touches_)
        if (t.id == id) {
            t.x = x;
            t.y = y;
        }
}

void Input::touchUp(int id) {
    std::erase_if(touches_, [id](const Touch& t) { return t.id == id; });
}

void Input::releaseAll() {
    held_.clear();
    touches_.clear();
}

}  // namespace platform
