// A single enemy that turns towards the fish and swims at it while the fish is within 20 units
// and visible. It does not look at the pause and hurts nobody itself.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"

class EnemyMovement : public platform::ComponentOf<EnemyMovement> {
public:
    platform::Ref<platform::GameObject> Personage;  // the fish; set on the scene
    bool isPersonageClose = false;                  // the fish is near and visible
    platform::Ref<platform::AudioSource> TUM;       // set on the scene; never played here

    void update() override;
    void fixedUpdate() override;
};
