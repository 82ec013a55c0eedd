// The place a level is played in: picks one of five environment sets from the current level number,
// sets the fog colour and the skybox, copies the set's environment (with its decoration templates),
// enemy and pearl templates into the level scene, and lays out the floor tiles for the first time.
// Lives on the screen controller's canvas; Init runs once per loading of the level scene.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/render/Skybox.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

class LevelEnvironment : public platform::ComponentOf<LevelEnvironment> {
public:
    using Templates = std::vector<platform::Ref<platform::GameObject>>;

    Templates playersFishes;  // set on the scene; nothing reads it
    Templates Environment;    // the environment object of each set
    Templates Perls;          // the pearl template of each set
    Templates Enemies;        // the enemy-school template of each set
    std::vector<platform::SkyboxHandle> skyboxes;
    // Readies a set's templates before Init copies them (the content makes what a place draws
    // only when it is first played); may be empty.
    std::function<void(int)> prepareSet;
    const std::vector<std::string> fogColors{"#35815B", "#4FA0D7", "#2D6097", "#039088", "#4FA0D7"};

    static constexpr int kSetCount = 5;
    // The environment set a level is played in: levels 1, 6, 11, 16 in set 0 ... 5, 10, 15, 20
    // in set 4; level 0 and below in set 0. Whatever differs per place picks by this.
    static int SetIndex(int level);

    void Init();
};
