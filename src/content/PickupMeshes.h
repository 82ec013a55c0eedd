// The things the fish picks up: the pearl and the four power-ups. Each is centred on the origin,
// about one unit across, and faces +z where it has a front.
#pragma once

#include <vector>

#include "platform/render/MeshData.h"

namespace content {

platform::MeshHandle makePearl();     // a glowing pearl in an open, ribbed clam shell
platform::MeshHandle makeHeart();     // a puffy red heart
platform::MeshHandle makeClock();     // an alarm clock: face, hands, bells and feet
platform::MeshHandle makeMask();      // a purple masquerade mask with two eye holes
platform::MeshHandle makeStar();      // a golden five-pointed star
platform::MeshHandle makeStarHalo();  // a thin glowing ring that frames the star (its second part)

// The main colours of the pearl's shell and of the power-ups: the accents no floor may wear.
std::vector<platform::Vector3> pickupAccents();

}  // namespace content
