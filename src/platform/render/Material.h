// A material: the tint a renderer multiplies its mesh's vertex colours by, and how the scene
// collector animates and dresses what wears it. Shared between renderers, as content hands it out.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Vector3.h"

namespace platform {

// Cosmetic motion, made on the render side only: it never feeds back into the game.
enum class Motion {
    None,
    Swim,   // tail sweep and body wave along the mesh's z (nose at +z), tempo from the object's speed
    Sway,   // bends with the current, more the higher a vertex is
    Floor,  // not moved; lit with the floor's ripples and patches
    Shaft,  // an additive light shaft: sways and fades near the eye and with height
};

// How an object shows a state of its own for a while (a power-up in force); asked every frame by
// the scene collector, which only draws it.
struct Highlight {
    float opacity = 1.0f;  // below 1 the object is seen through
    float glow = 0.0f;     // radius of a glow around it (0: none)
    Vector3 glowColor{1, 1, 1};
    bool trail = false;  // a fading wake of light behind it
    float ghost = 0.0f;  // 0..1: how much it is a pale, shimmering ghost of itself
};

struct Material {
    std::string name;
    Vector3 color{1, 1, 1};
    float alpha = 1.0f;
    float emission = 0.0f;  // 0 lit normally, 1 glows at full colour
    Motion motion = Motion::None;
    float motionAmount = 0.0f;  // swim: the tail's sweep in mesh units; sway: the bend at height 1
    bool additive = false;      // adds its light (shafts, glows); order free, no depth writes
    bool shadow = false;        // a soft round shadow on the floor under the object
    bool bank = false;          // rolls into turns
    float halo = 0.0f;          // radius of a soft glow around the object (0: none); grows with distance
    Vector3 haloColor{1, 1, 1};
    bool vent = false;                       // a stream of bubbles rises from it
    bool anchor = false;                     // the floor: its tiles fix where the water's patterns lie
    std::function<Highlight()> highlight{};  // none: always as above
};

using MaterialHandle = std::shared_ptr<const Material>;

}  // namespace platform
