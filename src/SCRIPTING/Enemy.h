// The one school manager of a level: every physics tick it finds the enemies, lets those within
// its chase square swim at the fish, and hurts the fish when one comes within 2 units.
#pragma once

#include <vector>

#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

class Enemy : public platform::ComponentOf<Enemy> {
public:
    std::vector<platform::Ref<platform::GameObject>> Monster;  // the enemies of this tick
    std::vector<platform::Vector3> LastPosition;               // their positions at the start of the tick
    float distance = 25.0f;                                    // chase range along x and along z
    float speed = 0.1f;                                        // chase step per physics tick
    platform::Ref<platform::GameObject> TUM;                   // "tum", the hit sound

    void awake() override;
    void fixedUpdate() override;

private:
    bool Chases(const platform::GameObject& enemy) const;
    static bool Hits(const platform::GameObject& enemy);
    void Hit(platform::GameObject& enemy);
};
