/*
 * Turns the object on each update by an angle per frame, not scaled by elapsed time.
 */
#include "ADDITIONAL/PerlBeh.h"

#include "platform/core/Random.h"

void PerlBeh::update() { Spin(gameObject()); }

void PerlBeh::Spin(platform::GameObject& object) {
    object.rotate({0, platform::Random::shared().range(3.1f, 4.2f), 0});
}
