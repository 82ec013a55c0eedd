/*
 * Decides each frame whether the fish is close, and moves on that stored answer in the physics
 * ticks.
 */
#include "EnemyMovement.h"

#include <cmath>

#include "Movement.h"

void EnemyMovement::update() {
    const platform::Vector3 fish = Personage->position();
    const platform::Vector3 at = gameObject().position();
    isPersonageClose = std::abs(fish.x - at.x) < 20.0f && std::abs(fish.z - at.z) < 20.0f && Movement::isVisible;
    // Turning has no range limit, unlike swimming; an invisible fish leaves the heading unchanged.
    if (Movement::isVisible) gameObject().lookAt(fish);
}

void EnemyMovement::fixedUpdate() {
    if (!isPersonageClose) return;
    platform::GameObject& self = gameObject();
    self.setPosition(self.position() + self.forward() * 0.1f);
}
