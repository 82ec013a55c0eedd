#include "GameSpace3.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "Global.h"
#include "Spoil.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"

using platform::GameObject;
using platform::Random;
using platform::Vector3;

namespace {

// Index t here pairs with index t of a kArrangements row, so both must keep the same order and
// length.
constexpr std::array<const char*, 5> kOtherTiles{"Plane2", "Plane3", "Plane4", "Plane5", "Plane6"};

struct Cell {
    int i;
    int j;
};

// Grid offsets of "Plane2".."Plane6" from "Plane" in each arrangement.
constexpr std::array<std::array<Cell, 5>, 4> kArrangements{{
    {{{+1, 0}, {+1, +1}, {0, +1}, {-1, +1}, {-1, 0}}},  // 1: extended towards +z
    {{{0, -1}, {-1, -1}, {0, +1}, {-1, +1}, {-1, 0}}},  // 2: towards -x
    {{{+1, 0}, {+1, -1}, {0, -1}, {-1, -1}, {-1, 0}}},  // 3: towards -z
    {{{+1, 0}, {+1, +1}, {0, +1}, {+1, -1}, {0, -1}}},  // 4: towards +x
}};

// The shifted kinds, each with the template tag whose names spare an object from the destroy pass.
// Pearls are spared by decoration template names, never by pearl template names.
struct DestroyPass {
    const char* tag;
    const char* templateTag;
};
constexpr std::array<DestroyPass, 3> kDestroyPasses{
    {{"Enemy", "enemy_par"}, {"decor", "dec_par"}, {"Perl", "dec_par"}}};

// An object without one of these tags stays put during a shift and so slides by dx and dz against
// the rest. The last tag is the one whose objects end up in Monster.
constexpr std::array<const char*, 5> kShiftedTags{"Enemy", "Player", "decor", "Perl", "plane1"};

// r carrying the sign of d, computed as the game always has: (r * |d|) / d.
float withSignOf(float r, float d) { return (r * std::fabs(d)) / d; }

// The shortest text that reads back as value, as std::to_chars writes it.
void appendFloat(std::string& text, float value) {
    std::array<char, 32> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    text.append(buffer.data(), result.ptr);
}

// The whole part, as std::to_string writes it.
void appendInt(std::string& text, float value) {
    std::array<char, 16> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<int>(value));
    text.append(buffer.data(), result.ptr);
}

bool isAnyOf(const std::string& name, const std::vector<const std::string*>& names) {
    for (const std::string* other : names)
        if (*other == name) return true;
    return false;
}

}  // namespace

// ---- tiles -------------------------------------------------------------------------------------

void GameSpace3::Set(int num) {
    if (num < 1 || num > 4) return;
    const Vector3 centre = GameObject::find("Plane")->position();
    const auto& cells = kArrangements[static_cast<std::size_t>(num - 1)];
    for (std::size_t t = 0; t < kOtherTiles.size(); ++t) {
        // With the centre at 0, 0 and width 300, arrangement 1 puts "Plane2" at x 300, z 0 and
        // "Plane3" at x 300, z 300. The centre tile itself is not moved.
        const float x = centre.x + static_cast<float>(cells[t].i) * width;
        const float z = centre.z + static_cast<float>(cells[t].j) * width;
        GameObject::find(kOtherTiles[t])->setPosition({x, h, z});
    }
    set = num;
}

void GameSpace3::GetPlane() {
    const Vector3 at = gameObject().position();
    std::string under;
    if (const auto known = TileUnder(at.x, at.z)) {
        if (*known == curr_plane) return;
        under = *known;
    } else {
        const auto hit = platform::engine().physics().raycast({at.x, 0.8f, at.z}, {0, -1, 0});
        if (!hit || hit->objectTag != "plane1" || hit->objectName == curr_plane) return;
        under = hit->objectName;
    }

    // Swap names through a temporary one, so that the tile under the fish is "Plane".
    GameObject::find("Plane")->setName("Plane_TEMP");
    curr_plane = under;
    GameObject::find(curr_plane)->setName("Plane");
    GameObject::find("Plane_TEMP")->setName(curr_plane);
    curr_plane = "Plane";

    if (set == 3)
        set = 1;
    else if (set == 4)
        set = 2;
    Set(set);
}

// The tiles lie on the grid that Set made around "Plane", each covering its square: the square
// under (x, z) names the tile a downward ray from over the tiles would meet first (nothing else
// lies between the tiles and the ray's start but volumes the start is inside, which a ray does
// not meet). Where that is not plain, the ray's word is wanted: before the first arrangement, a
// tile not where its arrangement puts it (moved by someone else), no tile in that square, or a
// point so near a square's edge that the ray's own tolerance decides between two tiles.
std::optional<std::string> GameSpace3::TileUnder(float x, float z) {
    constexpr float kEdge = 0.05f;  // well over the ray's tolerance at a box's edge
    if (set < 1 || set > 4 || !(width > 0)) return std::nullopt;
    const GameObject* plane = platform::engine().findByName("Plane");
    if (!plane) return std::nullopt;
    const Vector3 centre = plane->position();
    const float i = std::round((x - centre.x) / width);
    const float j = std::round((z - centre.z) / width);
    const float inX = x - (centre.x + i * width);
    const float inZ = z - (centre.z + j * width);
    if (std::fabs(inX) > width * 0.5f - kEdge || std::fabs(inZ) > width * 0.5f - kEdge) return std::nullopt;
    if (i == 0 && j == 0) return std::string("Plane");
    const auto& cells = kArrangements[static_cast<std::size_t>(set - 1)];
    for (std::size_t t = 0; t < cells.size(); ++t) {
        if (static_cast<float>(cells[t].i) != i || static_cast<float>(cells[t].j) != j) continue;
        const GameObject* tile = platform::engine().findByName(kOtherTiles[t]);
        if (!tile) return std::nullopt;
        const Vector3 p = tile->position();
        const bool inPlace = std::fabs(p.x - (centre.x + i * width)) < kEdge * 0.5f &&
                             std::fabs(p.z - (centre.z + j * width)) < kEdge * 0.5f;
        if (!inPlace) return std::nullopt;
        return std::string(kOtherTiles[t]);
    }
    return std::nullopt;
}

// Set never moves "Plane": its place is read once.
void GameSpace3::ChooseArrangement() {
    const Vector3 plane = GameObject::find("Plane")->position();
    if (set != 3 && plane.z > 60) Set(3);
    if (set != 2 && plane.x > 60) Set(2);
    if (set != 1 && plane.z < -60) Set(1);
    if (set != 4 && plane.x < -60) Set(4);
}

// ---- start and frame tick ----------------------------------------------------------------------

void GameSpace3::start() {
    x2 = -x1;
    const Vector3 at = gameObject().position();
    GetHeight(at.x, at.z);
    if (Global::Graphics() == 1) platform::destroy(*GameObject::find("sw_s"));
    gameObject().rotate({0, static_cast<float>(Random::shared().range(0, 360)), 0});
    GameObject::find("BONUS")->rotate({0, static_cast<float>(Random::shared().range(0, 360)), 0});
    x11 = x2;
    z1 = x1;
    z2 = x2;
    InitiateObj(2);
    KeepSpares();
}

// Spare copies of every template, made while the level loads, for the shifts to come: until the
// copies left behind come back for reuse, a shift would otherwise build its copies anew.
void GameSpace3::KeepSpares() {
    platform::CopyPool& pool = platform::engine().copyPool();
    auto spare = [&](const char* templateTag, std::size_t count) {
        GameObject::findGameObjectsWithTag(templateTag, templates_);
        for (const auto& found : templates_) pool.reserve(*found, count);
    };
    spare("enemy_par", 4);
    spare("perl_par", 48);
    // The pickup effects a taken pearl carries until it is left behind.
    for (const auto& pearl : templates_)
        if (const Spoil* spoil = pearl->getComponent<Spoil>())
            for (const auto& effect : spoil->particleEffect)
                if (effect) pool.reserve(*effect, 8);
    spare("dec_par", static_cast<std::size_t>(std::max(s, 0)) * 4);
}

void GameSpace3::update() {
    GetPlane();
    ChooseArrangement();
    const Vector3 at = gameObject().position();
    dx = at.x - x0;
    dz = at.z - z0;
    // With x2 at 70 the limit is 35 on either axis. ShiftWorld puts x2 back to 70 before the next
    // frame tests it.
    const bool outside = at.x > x2 * 0.5f || at.z > x2 * 0.5f || at.x < x2 * -0.5f || at.z < x2 * -0.5f;
    if (outside) ShiftWorld();
}

void GameSpace3::GetHeight(float x, float z) {
    const auto hit = platform::engine().physics().raycast({x, 1000, z}, {0, -1, 0});
    if (!hit) return;
    TerrY = hit->objectName == "ground2" ? hit->point.y : 10000;
}

// ---- world shift -------------------------------------------------------------------------------

void GameSpace3::ShiftWorld() {
    const float m = koef_empt;

    // The strip that came into reach along x, over the z range of the new square.
    if (dx > 0) {
        const float old = x2;
        x1 = old + old * m;
        x2 = old + (dx + old * m);
    } else {
        const float old = x1;
        x1 = old + (dx + old * m);
        x2 = old + old * m;
    }
    z1 = z1 + dz;
    InitiateObj(std::fabs(dz) > std::fabs(dx) && dz < 0 ? 2 : 0);
    z2 = z2 + dz;
    DestroyBehind(true);

    // The strip along z, over the x range of the whole new square.
    if (dz > 0) {
        const float u = z2 - dz;
        z1 = u + u * m;
        z2 = u + (dz + u * m);
    } else {
        const float u = z1 - dz;
        z1 = u + (dz + u * m);
        z2 = u + u * m;
    }
    if (dx > 0) {
        const float current = x2;
        x1 = (current - current * m) - 2 * x11;
        x2 = current - current * m;
    } else {
        const float current = x1;
        x1 = current - current * m;
        x2 = (current - current * m) + 2 * x11;
    }
    InitiateObj(std::fabs(dz) < std::fabs(dx) ? 2 : 0);
    DestroyBehind(false);

    // Only the last pass's list stays in Monster, so the passes before it keep plain lists.
    for (std::size_t t = 0; t + 1 < kShiftedTags.size(); ++t) MoveBack(kShiftedTags[t], dx, dz);
    Normalize(kShiftedTags.back(), dx, dz);
    platform::engine().physics().worldMoved({-dx, 0, -dz});

    dx = 0;
    dz = 0;
    x1 = -x11;
    z1 = -x11;
    x2 = x11;
    z2 = x11;
}

void GameSpace3::DestroyBehind(bool alongX) {
    const float d = alongX ? dx : dz;
    const float lower = alongX ? x1 : z1;
    const float upper = alongX ? x2 : z2;
    std::string_view namesOf;
    for (const DestroyPass& pass : kDestroyPasses) {
        // A pass neither makes, renames nor destroys templates: their names are read once, and
        // the next pass sparing by the same templates keeps them.
        if (namesOf.empty() || namesOf != pass.templateTag) {
            platform::engine().findAllWithTag(pass.templateTag, found_);
            templateNames_.clear();
            for (const GameObject* found : found_) templateNames_.push_back(&found->name());
            namesOf = pass.templateTag;
        }
        platform::engine().findAllWithTag(pass.tag, passObjects_);
        for (GameObject* object : passObjects_) {
            if (isAnyOf(object->name(), templateNames_)) continue;
            const Vector3 at = object->position();
            const float c = alongX ? at.x : at.z;
            if (d > 0 && c < upper - 2 * x11) platform::destroy(*object);
            if (d < 0 && c > lower + 2 * x11) platform::destroy(*object);
        }
    }
}

void GameSpace3::Normalize(const std::string& obj_name, float dx, float dz) {
    // MoveBack leaves the objects of this tag in passObjects_, so the list is built from there
    // without a second search.
    MoveBack(obj_name, dx, dz);
    Monster.clear();
    for (GameObject* object : passObjects_) Monster.push_back(object->ref());
}

void GameSpace3::MoveBack(std::string_view tag, float dx, float dz) {
    platform::engine().findAllWithTag(tag, passObjects_);
    for (GameObject* object : passObjects_) {
        const Vector3 at = object->position();
        object->setPosition({at.x - dx, at.y, at.z - dz});
    }
}

// ---- scattering --------------------------------------------------------------------------------

void GameSpace3::InitiateObj(int num) {
    const Walk walk = num == 2 ? Walk::Rows : Walk::Columns;
    auto scatterAll = [&](const char* templateTag, int numline, float minscale, float maxscale, float dxx) {
        GameObject::findGameObjectsWithTag(templateTag, templates_);
        for (const auto& found : templates_) Scatter(walk, numline, *found, minscale, maxscale, dxx);
    };
    // Three schools or more are enough: no new ones this batch.
    if (platform::engine().countWithTag("Enemy") <= 2) {
        inty = 2.7f;
        scatterAll("enemy_par", 1, 0.8f, 1.5f, 100);
    }
    inty = 3.7f;
    scatterAll("perl_par", 16, 1, 1, 20);
    inty = 0.7f;
    scatterAll("dec_par", s, 1, 2, 20);
}

void GameSpace3::StandObject(int numline, const GameObject& obj, float minscale, float maxscale, float dxx) {
    Scatter(Walk::Columns, numline, obj, minscale, maxscale, dxx);
}

void GameSpace3::StandObject2(int numline, const GameObject& obj, float minscale, float maxscale, float dxx) {
    Scatter(Walk::Rows, numline, obj, minscale, maxscale, dxx);
}

void GameSpace3::Scatter(Walk walk, int numline, const GameObject& obj, float minscale, float maxscale, float dxx) {
    // A cell side that cannot advance the walk would never end it.
    if (!(dxx > 0)) return;
    if (walk == Walk::Rows && !(z2 - z1 > dxx)) return;
    const float side = 2 * x11 / dxx;
    const float a = side * side;  // cells in the full square: fixes the chance of every cell
    int count = 0;
    auto tryCell = [&](float x, float z) {
        if (count >= numline) return;
        if (Random::shared().range(0.0f, a) < static_cast<float>(numline + 1)) {
            PlaceCopy(walk, obj, x, z, minscale, maxscale, dxx);
            ++count;
        }
    };
    if (walk == Walk::Columns) {
        for (float x = x1; x < x2 && count < numline && x + dxx > x; x += dxx)
            for (float z = z1; z < z2 && count < numline && z + dxx > z; z += dxx) tryCell(x, z);
    } else {
        for (float z = z1; z < z2 && count < numline && z + dxx > z; z += dxx)
            for (float x = x1; x < x2 && count < numline && x + dxx > x; x += dxx) tryCell(x, z);
    }
}

std::pair<float, float> GameSpace3::Offsets(Walk walk, float r1, float r2) const {
    if (walk == Walk::Columns) {
        // The zero cases are split off because withSignOf divides by the displacement, and 0 / 0
        // is not a number; r1 = 5 with dx = -10 gives 50 / -10 = -5. Columns tests dz first and
        // Rows dx: with dx -36 and dz 0, Columns keeps both offsets positive and Rows turns the x
        // offset negative.
        if (dz == 0) return {r1, r2};
        if (dx != 0) return {withSignOf(r1, dx), withSignOf(r2, dz)};
        return {r1, withSignOf(r2, dz)};
    }
    if (dx == 0) return {r1, r2};
    if (dz == 0) return {withSignOf(r1, dx), r2};
    return {withSignOf(r1, dx), withSignOf(r2, dz)};
}

void GameSpace3::PlaceCopy(Walk walk, const GameObject& obj, float x, float z, float minscale, float maxscale,
                           float dxx) {
    Random& random = Random::shared();
    const float heading = static_cast<float>(random.range(0, 360));
    const Vector3 angles = obj.eulerAngles();
    const platform::Quaternion rotation = platform::quaternionFromEuler({angles.x, heading, angles.z});
    const float r1 = random.range(0.1f * dxx, 0.9f * dxx);
    const float r2 = random.range(0.1f * dxx, 0.9f * dxx);
    const auto [ox, oz] = Offsets(walk, r1, r2);

    // The copy is alive for the rest of this function: no need to check it at every use.
    GameObject& copy = *platform::instantiate(obj, {x + ox, inty, z + oz}, rotation, &*objParent);
    const float f = random.range(minscale, maxscale);
    copy.setLocalScale(copy.localScale() * f);

    // A pearl's name is "Perl" in the end: the name with its place would never be read.
    if (copy.tag() == "perl_par") {
        copy.setName("Perl");
    } else {
        const Vector3 at = copy.position();
        name_.assign(obj.name());
        auto append = walk == Walk::Columns ? appendInt : appendFloat;
        append(name_, at.x);
        append(name_, at.z);
        copy.setName(name_);
    }
    if (copy.tag() == "dec_par") copy.setTag("decor");
    if (copy.tag() == "enemy_par") copy.setTag("Enemy");
    if (copy.tag() == "perl_par") copy.setTag("Perl");
}
