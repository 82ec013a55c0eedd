// A fixed square of decorations, scattered once at start and never streamed: for a scene whose
// floor does not follow the fish.
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

class GameSpace2 : public platform::ComponentOf<GameSpace2> {
public:
    platform::Ref<platform::GameObject> objParent;  // set on the scene: parent of every copy
    float x1 = -70;
    float x2 = 70;
    float dx = 0;      // unused
    float dz = 0;      // unused
    float radius = 0;  // unused
    float x11 = 0;     // half the side of the square; fixes the chance of every cell
    float z1 = 0;
    float z2 = 0;
    float koef_empt = 0;                                       // unused
    float inty = 0;                                            // height of the copies
    float TerrY = 0;                                           // unused
    std::vector<platform::Ref<platform::GameObject>> Monster;  // unused
    bool startset = false;

    // Scatters every decoration template over the square; num is not used.
    void InitiateObj(int num);
    // Row scatter: at most numline copies in each row of cells.
    void StandObject2(int numline, const platform::GameObject& obj, float minscale, float maxscale, float dxx);

    void start() override;
};
