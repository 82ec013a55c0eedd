/*
 * Readies one list button for its zero-based number: the lock icon, a single click handler and the
 * label. Init can run again on the same button, because it drops the earlier listeners before
 * adding one.
 */
#include "Refactoring/UI_Chapters.h"

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"

void UI_Chapters::Init(const platform::Action<int>& callback, int num, bool isLocked) {
    lockIcon->setActive(isLocked);
    platform::ui::Button* button = getComponent<platform::ui::Button>();
    if (!button) platform::throwMissing("no Button on '" + name() + "'");
    button->onClick.removeAllListeners();
    if (isLocked) {
        button->onClick.addListener(LockedHandler());
    } else {
        // num and callback are captured by value, since a click comes after Init has returned.
        button->onClick.addListener([callback, num] {
            callback(num);
            PlaySound("click");
        });
    }
    if (numberLabel) numberLabel->text = std::to_string(num + 1);
}

// Shared by every locked button.
const platform::Action<>& UI_Chapters::LockedHandler() {
    static const platform::Action<> handler([] { PlaySound("wrong"); });
    return handler;
}

void UI_Chapters::PlaySound(const char* objectName) {
    platform::GameObject::find(objectName)->componentRef<platform::AudioSource>()->play();
}
