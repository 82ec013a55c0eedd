/*
 * Sets the chase range and speed from the chapter on waking, then moves the enemies one by one in
 * each physics tick, testing each for a hit right after its move. The fish is known only through
 * Movement's shared position and visibility. A hit clears that visibility, so the enemies later in
 * the loop neither chase nor hit.
 */
#include "Enemy.h"

#include <cmath>

#include "GameCue.h"
#include "Global.h"
#include "Interface.h"
#include "Movement.h"
#include "platform/audio/AudioSource.h"

using platform::GameObject;

namespace {

struct ChaseSetting {
    int chapter;
    float distance;
    float speed;
};
// A chapter not listed keeps the defaults of the header, range 25 and step 0.1; chapter 3 gets 40
// and 0.25.
constexpr ChaseSetting kChaseByChapter[] = {{2, 30, 0.2f}, {3, 40, 0.25f}, {4, 45, 0.3f}, {5, 50, 0.35f}};

// A square test without height; a difference equal to the range is outside.
bool within(const platform::Vector3& a, const platform::Vector3& b, float range) {
    return std::abs(a.x - b.x) < range && std::abs(a.z - b.z) < range;
}

}  // namespace

void Enemy::awake() {
    TUM = GameObject::find("tum");
    const int chapter = Global::CHAPTER_CURRENT();
    for (const ChaseSetting& setting : kChaseByChapter)
        if (setting.chapter == chapter) {
            distance = setting.distance;
            speed = setting.speed;
        }
}

void Enemy::fixedUpdate() {
    // Found afresh every tick, paused or not, so that enemies scattered or removed are seen at once.
    GameObject::findGameObjectsWithTag("Enemy", Monster);
    // Rebuilt together with Monster, since the loop below uses one index for both lists.
    LastPosition.clear();
    for (const auto& enemy : Monster) LastPosition.push_back(enemy->position());
    if (Global::isPaused || Monster.empty()) return;

    for (std::size_t i = 0; i < Monster.size(); ++i) {
        GameObject& enemy = *Monster[i];
        if (Chases(enemy)) {
            // The turn must come first, because the step follows forward().
            enemy.lookAt(Movement::POSITION);
            enemy.setPosition(enemy.position() + enemy.forward() * speed);
            LastPosition[i] = enemy.position();
        } else {
            enemy.setPosition(LastPosition[i]);
        }
        if (Hits(enemy)) Hit(enemy);
    }
}

bool Enemy::Chases(const GameObject& enemy) const {
    return within(Movement::POSITION, enemy.position(), distance) && Movement::isVisible;
}

bool Enemy::Hits(const GameObject& enemy) {
    return within(Movement::POSITION, enemy.position(), 2.0f) && Movement::isVisible;
}

// Invisible at once, so no other enemy hurts the fish in the same tick.
void Enemy::Hit(GameObject& enemy) {
    Movement::isVisible = false;
    Movement::SPEED = 0.0f;
    Global::HEALTH -= 1;
    Interface::Instance->DAMAGE();
    // Raised before the destroy call, so listeners receive the enemy while it still exists.
    GameCue::raise({.kind = GameCue::Kind::SchoolGone, .at = enemy.position(), .object = &enemy});
    platform::destroy(enemy);
    if (Global::SFX()) TUM->componentRef<platform::AudioSource>()->play();
}
