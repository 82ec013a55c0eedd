// What a chapter or level button shows beside its number: the place it is played in (a small
// picture, the look "place_N") and, on a chapter, how many of its levels are won ("7/20"). It
// follows the number the list gives the button, and only reads the stored progress, never writes
// it: the list itself reads and repairs it as before.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/ui/UiWidgets.h"

namespace scenes {

class ListTile : public platform::ComponentOf<ListTile> {
public:
    bool chapter = false;  // a chapter button (else a level button)
    platform::Ref<platform::ui::Image> place;
    platform::Ref<platform::ui::Text> count;  // chapters only; may be unset

    void update() override;

    // The levels of chapter (1-based) won as the stored progress text says; 0 when it cannot be read.
    static int levelsWon(const std::string& progress, int chapter);
    // The place of the chapter's next level to play (its first once all are won).
    static int chapterPlace(int won);

private:
    std::string shownFor_;  // the number label's text last shown for
};

}  // namespace scenes
