// The one screen controller: menus, chapter and level lists, preloader, result, music.
#pragma once

#include "Interface.h"
#include "LevelEnvironment.h"
#include "platform/scene/Component.h"

class UI_Canvas : public platform::ComponentOf<UI_Canvas> {
public:
    static inline platform::Ref<UI_Canvas> Instance;

    platform::Ref<::Interface> Interface;
    platform::Ref<LevelEnvironment> levelEnvironment;

    void ShowMenu();
    void ShowResult();
    void StopMusic();
};
