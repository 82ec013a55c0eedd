// The live sea behind the menus, the lists, the preloader and the result: a camera drifting slowly
// round a patch of reef, a few fish circling, pearls glowing on the sand. It fills the 3D part of a
// render frame in place of the level (which is hidden behind those screens anyway). Everything is
// placed once from its own fixed seed and moved by the clock alone: it draws nothing from the
// game's random generator and touches no scene.
#pragma once

#include <vector>

#include "platform/render/RenderFrame.h"

namespace content::ui {

class MenuBackdrop {
public:
    MenuBackdrop();

    // Replaces the frame's camera, fog, sky, light and meshes with the backdrop at time (seconds).
    // fadeIn (0..1) is how much of the sea shows through its own water colour: below 1 a veil of
    // that colour goes under the whole UI; at 0 the frame has no 3D at all, only the colour, so
    // the very first menu frame waits for nothing the 3D scene needs.
    void fill(platform::RenderFrame& frame, float time, float fadeIn = 1.0f) const;

    static constexpr float kFadeInSeconds = 0.25f;

private:
    struct Swimmer {
        platform::MeshHandle mesh;
        platform::Color4 tint;
        float radius, height, speed, phase, scale;
    };

    int environment_;
    std::vector<platform::MeshDraw> still_;  // floor, decorations, pearls
    std::vector<Swimmer> swimmers_;
};

}  // namespace content::ui
