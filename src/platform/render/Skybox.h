// A sky as a vertical gradient of three colours (rgb 0..1), drawn behind everything, and the look
// of the water that goes with it: the scene's fog melts into the same gradient.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Vector3.h"

namespace platform {

// How the water of one place looks around what is drawn in it. The defaults add nothing.
struct WaterLook {
    float fogStart = 20.0f;  // the fog's range here (the game sets only its colour)
    float fogEnd = 140.0f;
    Vector3 fogShift{0.0f};  // added to the game's fog colour: two places of one colour still differ
    Vector3 caustics{0.0f};  // colour and strength of the dancing light on the floor
    float ripples = 0.0f;    // depth of the sand ripples' shading
    Vector3 shaft{0.1f};     // colour of the light shafts (added)
    Vector3 snow{0.5f};      // colour of the drifting specks (added)
    int snowCount = 0;
    Vector3 bubbles{0.4f};
    Vector3 rim{0.0f};    // added round the outline of swimmers, strongest where they turn away
    Vector3 light{1.0f};  // scales the sun and the ambient light here
};

struct Skybox {
    std::string name;
    Vector3 top{0.1f, 0.3f, 0.5f};
    Vector3 horizon{0.2f, 0.5f, 0.7f};
    Vector3 bottom{0.05f, 0.15f, 0.25f};
    // The ground hides everything below the horizon (a floor that reaches it, its far edge lost in
    // the fog): the sky is then drawn above the horizon only, or above where the fog's end cuts the
    // ground off, which saves a pass over the ground.
    bool groundHidesBelowHorizon = false;
    WaterLook water;
};

using SkyboxHandle = std::shared_ptr<const Skybox>;

}  // namespace platform
