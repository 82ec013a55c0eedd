// The five environment sets that levels cycle through: for each, its name, fog colour, skybox,
// the decorations scattered over its floor with their tints, and the tints of its floor, pearls
// and enemy schools (tints multiply the meshes' own vertex colours).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Vector3.h"
#include "platform/render/MeshData.h"
#include "platform/render/Skybox.h"

namespace content {

inline constexpr int environmentCount = 5;

struct DecorationLook {
    std::string name;           // e.g. "coral_1"
    platform::MeshHandle mesh;  // its extent is the decoration's footprint (the overlap rule's volume)
    platform::Vector3 tint{1.0f};
    platform::MeshHandle visual{};  // what is drawn; the mesh itself when none
    float sway = 0.0f;              // bends with the current (0: still)
    bool vent = false;              // bubbles rise from it
};

struct EnvironmentLook {
    int index = 0;
    std::string name;          // e.g. "kelp forest"
    std::string fogColorText;  // "#RRGGBB", the level's fog colour text
    platform::Vector3 fogColor{0.0f};
    platform::SkyboxHandle skybox;  // its horizon is the fog colour, so the fog melts into the sky
    std::vector<DecorationLook> decorations;
    platform::Vector3 floorTint{1.0f};
    platform::MeshHandle floorMesh{};  // the place's own sand tile
    platform::Vector3 pearlTint{1.0f};
    platform::Vector3 pearlGlow{1.0f};  // the halo: an accent colour the floor never has
    platform::Vector3 enemyTint{1.0f};
    std::vector<platform::Vector3> floorColors;  // the broad colours of its ground
    std::vector<platform::Vector3> accents;      // the pickups' colours and the pearls' glow: never the floor's
};

// Whether a pickup of colour `accent` stands out on ground of colour `floor` (sRGB, 0..1): the
// floor is near grey, or of another hue, or much lighter or darker (judged in the Oklab space,
// where equal steps look about equally far apart).
bool standsOutOn(const platform::Vector3& accent, const platform::Vector3& floor);

// The set for `index`; any index is taken modulo environmentCount (so -1 is set 4). Built on
// first use from the shared mesh library, the place's own meshes included (they are built then,
// on whichever thread asks first).
const EnvironmentLook& environmentLook(int index);
// The same set without the place's own meshes, so that colours, sky and tints of every place are
// at hand without building them: the decorations' `visual` and `floorMesh` are empty. The skybox
// is the one of environmentLook(index).
const EnvironmentLook& environmentPalette(int index);

}  // namespace content
