// The component on a chapter or level button (the templates and every button made from them):
// shows the lock while the button is locked and gives the button its one click handler.
#pragma once

#include "platform/hook/Action.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiWidgets.h"

class UI_Chapters : public platform::ComponentOf<UI_Chapters> {
public:
    platform::Ref<platform::GameObject> lockIcon;
    // The number a player reads on the button (button num shows num + 1); may be left unset.
    platform::Ref<platform::ui::Text> numberLabel;

    void Init(const platform::Action<int>& callback, int num, bool isLocked);

private:
    static const platform::Action<>& LockedHandler();
    static void PlaySound(const char* objectName);
};
