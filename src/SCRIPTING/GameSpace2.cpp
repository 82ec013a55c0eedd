/*
 * Scatters copies of the objects tagged "dec_par" over a square of cells when the component
 * starts. The bounds are fixed first, since StandObject2 reads them from the fields, along with
 * the height that InitiateObj sets. Each cell then draws on its own for a copy, which gets a
 * random turn, place and size.
 */
#include "GameSpace2.h"

#include <array>
#include <charconv>

#include "platform/core/Random.h"

using platform::GameObject;
using platform::Random;
using platform::Vector3;

namespace {

std::string floatText(float value) {
    std::array<char, 32> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace

void GameSpace2::start() {
    x11 = x2;
    z1 = x1;
    z2 = x2;
    InitiateObj(0);
    startset = true;
}

void GameSpace2::InitiateObj(int /*num*/) {
    inty = 0.7f;
    for (const auto& found : GameObject::findGameObjectsWithTag("dec_par")) StandObject2(4, *found, 0.8f, 1.5f, 4);
}

void GameSpace2::StandObject2(int numline, const GameObject& obj, float minscale, float maxscale, float dxx) {
    // A cell side that cannot advance the walk would never end it.
    if (!(dxx > 0)) return;
    Random& random = Random::shared();
    // With x11 at 70 and cells of 4 the square is 35 cells wide, so a is 1225. A numline of 4 then
    // gives each cell a chance of 5 in 1225, about five copies per template over the square.
    const float side = 2 * x11 / dxx;
    const float a = side * side;
    for (float z = z1; z < z2 && z + dxx > z; z += dxx) {
        int count = 0;  // the limit is per row here
        for (float x = x1; x < x2 && x + dxx > x; x += dxx) {
            if (count >= numline) break;
            if (!(random.range(0.0f, a) < static_cast<float>(numline + 1))) continue;
            const float heading = static_cast<float>(random.range(0, 360));
            const Vector3 angles = obj.eulerAngles();
            const auto rotation = platform::quaternionFromEuler({angles.x, heading, angles.z});
            const float r1 = random.range(0.1f * dxx, 0.9f * dxx);
            const float r2 = random.range(0.1f * dxx, 0.9f * dxx);
            platform::Ref<GameObject> copy = platform::instantiate(obj, {x + r1, inty, z + r2}, rotation, &*objParent);
            const float f = random.range(minscale, maxscale);
            copy->setLocalScale(copy->localScale() * f);
            const Vector3 at = copy->position();
            copy->setName(obj.name() + floatText(at.x) + floatText(at.z));
            // Retagged so that a later search for "dec_par" finds the templates and not their
            // copies.
            if (copy->tag() == "dec_par") copy->setTag("decor");
            ++count;
        }
    }
}
