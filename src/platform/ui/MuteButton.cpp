/*
 * Makes a click on its object's Button toggle the master mute, with the listener added in start(),
 * and sets the speaker sprite from the mute state on each update().
 */
#include "platform/ui/MuteButton.h"

#include "platform/audio/MasterVolume.h"
#include "platform/scene/SceneHost.h"
#include "platform/ui/UiWidgets.h"

namespace platform::ui {

void MuteButton::start() {
    Button* button = getComponent<Button>();
    if (!button) throwMissing("the mute button's object has no Button");
    button->onClick.addListener([self = self<MuteButton>()] { MasterVolume::toggle(self->host()); });
}

void MuteButton::update() {
    if (Image* image = getComponent<Image>()) image->sprite = MasterVolume::muted() ? "speaker_off" : "speaker_on";
}

}  // namespace platform::ui
