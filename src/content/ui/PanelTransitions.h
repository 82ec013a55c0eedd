// The motion between screens, worked out from the panels the canvas shows frame by frame: a panel
// that appears fades and rises into place, one that goes keeps its last look and fades out under
// the others. The level's HUD appearing means the level has started: nothing of the screens before
// it (the list, the loading screen) is drawn from then on.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/CanvasDrawList.h"

namespace content::ui {

class PanelTransitions {
public:
    // Takes this frame's items and changes them (alpha, place) for the fades; time in seconds.
    void apply(std::vector<platform::ui::CanvasItem>& items, float time, int height);
    // The items of panels fading out, to be drawn under the others.
    const std::vector<platform::ui::CanvasItem>& fadingOut() const { return fading_; }

    static constexpr float kFadeIn = 0.25f;
    static constexpr float kFadeOut = 0.18f;

private:
    std::set<std::string> shown_;              // this frame's panels
    std::map<std::string, float> shownSince_;  // panel -> when it appeared
    std::map<std::string, float> goneSince_;   // panel -> when it went
    std::vector<platform::ui::CanvasItem> last_;
    std::vector<platform::ui::CanvasItem> ghosts_;  // the last look of panels that went
    std::vector<platform::ui::CanvasItem> fading_;  // the ghosts as this frame draws them
};

}  // namespace content::ui
