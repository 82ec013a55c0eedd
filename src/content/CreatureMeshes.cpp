#include "content/CreatureMeshes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/MeshBuilder.h"
#include "content/Rng.h"

namespace content {
namespace {

constexpr float pi = 3.14159265358979f;
using platform::Matrix4;

// How one kind of fish looks; lengths are in the fish's own frame (tail at -z, nose at +z).
struct FishLook {
    int rows = 28;
    int columns = 16;
    float tailZ = -0.30f;
    float noseZ = 0.42f;
    float radius = 0.20f;
    float width = 0.55f;  // sideways squeeze of the round body
    ColorFn body;
    Vector3 fin{1.0f, 0.45f, 0.05f};
    Vector3 finEdge{0.08f, 0.05f, 0.04f};
    Vector3 eyeWhite{0.97f, 0.97f, 0.95f};
    Vector3 pupil{0.03f, 0.03f, 0.04f};
    bool whites = true;  // a white eye with a pupil, or just a glowing bead
    bool spiky = false;  // a saw-toothed dorsal fin
    bool pectorals = true;
    // A tail opening as a V, which shows its faces from behind and above (where the player's
    // camera is) rather than an edge; a flat tail costs fewer triangles.
    bool spreadFins = false;
};

float bodyRadius(const FishLook& look, float u) {
    if (u <= 0.0f || u >= 1.0f) return 0.0f;
    const float s = std::pow(u, 1.4f);  // widest a little ahead of the middle
    return look.radius * std::pow(std::max(0.0f, std::sin(pi * s)), 0.75f);
}

void addBody(MeshBuilder& builder, const FishLook& look) {
    SurfaceGrid grid;
    grid.rows = look.rows;
    grid.columns = look.columns;
    grid.wrapColumns = true;
    grid.position = [&look](float u, float v) {
        const float r = bodyRadius(look, u);
        const float phi = v * 2.0f * pi;
        const float belly = std::sin(phi) < 0.0f ? 0.9f : 1.0f;
        return Vector3(look.width * r * std::cos(phi), belly * r * std::sin(phi),
                       look.tailZ + (look.noseZ - look.tailZ) * u);
    };
    grid.outward = [](float u, float, const Vector3& p) {
        if (u <= 0.0f) return Vector3(0, 0, -1);
        if (u >= 1.0f) return Vector3(0, 0, 1);
        return p - Vector3(0.0f, 0.0f, p.z);
    };
    grid.color = look.body;
    builder.addSurface(grid);
}

// A flat piece: outline in its own x/y plane, thin along z, placed by `place`; darker towards the
// rim between edgeFrom and edgeTo (distances from the centre).
void addFlatPiece(MeshBuilder& builder, const Matrix4& place, const std::vector<Vector2>& outline,
                  const Vector2& centre, float thickness, const FishLook& look, float edgeFrom, float edgeTo) {
    builder.setTransform(place);
    const Vector3 fin = look.fin, edge = look.finEdge;
    builder.addPrism(outline, centre, thickness, [=](const SurfacePoint& p) {
        const float d = glm::length(Vector2(p.position) - centre);
        return glm::mix(fin, edge, std::clamp((d - edgeFrom) / (edgeTo - edgeFrom), 0.0f, 1.0f));
    });
}

// A fin in the fish's middle plane: outline in (z, y) of the fish.
void addFin(MeshBuilder& builder, const Matrix4& place, const std::vector<Vector2>& zy, const Vector2& centreZY,
            const FishLook& look, float edgeFrom, float edgeTo) {
    // A quarter turn about y puts the piece's local x on the fish's -z.
    std::vector<Vector2> outline;
    for (const Vector2& p : zy) outline.emplace_back(-p.x, p.y);
    addFlatPiece(builder, place * glm::rotate(Matrix4(1.0f), pi / 2.0f, Vector3(0, 1, 0)), outline,
                 Vector2(-centreZY.x, centreZY.y), 0.02f, look, edgeFrom, edgeTo);
}

constexpr float kLobeLean = 0.4f;    // radians each upper tail lobe leans out from upright
constexpr float kLobeFlare = 0.16f;  // and turns out, so the tail opens like a V from above

// A tail that opens as a V: seen from behind and above its two upper lobes show their faces, not
// an edge. The lower lobe stays upright and short (two lower lobes splayed read as legs); from the
// side it is the usual rounded tail, a little fuller above.
void addSpreadTail(MeshBuilder& builder, const Matrix4& place, const FishLook& look) {
    const float tail = look.tailZ, root = tail + 0.04f;
    const std::vector<Vector2> upper{{root, 0.05f},         {tail - 0.1f, 0.16f}, {tail - 0.19f, 0.2f},
                                     {tail - 0.23f, 0.14f}, {tail - 0.2f, 0.0f},  {root, 0.0f}};
    for (const float side : {-1.0f, 1.0f}) {
        // Leaning by +angle about z puts the lobe on -x; the flare turns its trailing edge further that way.
        const Matrix4 spread = glm::translate(Matrix4(1.0f), Vector3(0.0f, 0.0f, root)) *
                               glm::rotate(Matrix4(1.0f), side * kLobeFlare, Vector3(0, 1, 0)) *
                               glm::translate(Matrix4(1.0f), Vector3(0.0f, 0.0f, -root)) *
                               glm::rotate(Matrix4(1.0f), side * kLobeLean, Vector3(0, 0, 1));
        addFin(builder, place * spread, upper, {tail - 0.06f, 0.06f}, look, 0.06f, 0.2f);
    }
    addFin(builder, place,
           {{root, -0.05f},
            {tail - 0.1f, -0.1f},
            {tail - 0.17f, -0.11f},
            {tail - 0.2f, -0.05f},
            {tail - 0.19f, 0.0f},
            {root, 0.0f}},
           {tail - 0.06f, -0.04f}, look, 0.06f, 0.16f);
}

void addEyes(MeshBuilder& builder, const Matrix4& place, const FishLook& look) {
    const float z = look.tailZ + (look.noseZ - look.tailZ) * 0.8f;
    const float r = bodyRadius(look, 0.8f);
    for (const float side : {-1.0f, 1.0f}) {
        builder.setTransform(place);
        const Vector3 centre(side * look.width * r * 0.85f, r * 0.3f, z);
        if (look.whites) {
            builder.addEllipsoid(centre, Vector3(r * 0.34f), 8, 10, solid(look.eyeWhite));
            const Vector3 pupil = centre + Vector3(side * r * 0.26f, r * 0.03f, r * 0.06f);
            builder.addEllipsoid(pupil, Vector3(r * 0.19f), 6, 8, solid(look.pupil));
        } else {
            builder.addEllipsoid(centre, Vector3(r * 0.32f, r * 0.26f, r * 0.3f), 5, 6, solid(look.pupil));
        }
    }
}

void addFish(MeshBuilder& builder, const Matrix4& place, const FishLook& look) {
    builder.setTransform(place);
    addBody(builder, look);
    const float tail = look.tailZ;
    if (look.spreadFins) {
        addSpreadTail(builder, place, look);
    } else {
        addFin(builder, place,
               {{tail + 0.04f, 0.05f},
                {tail - 0.24f, 0.24f},
                {tail - 0.15f, 0.0f},
                {tail - 0.24f, -0.2f},
                {tail + 0.04f, -0.05f}},
               {tail - 0.03f, 0.0f}, look, 0.08f, 0.22f);
    }
    const float top = look.radius * 0.6f;
    if (look.spiky) {
        addFin(builder, place,
               {{0.16f, top - 0.04f},
                {0.10f, top + 0.16f},
                {0.05f, top + 0.09f},
                {-0.02f, top + 0.2f},
                {-0.06f, top + 0.1f},
                {-0.14f, top + 0.18f},
                {-0.2f, top - 0.04f}},
               {0.02f, top - 0.03f}, look, 0.1f, 0.2f);
    } else {
        addFin(builder, place, {{0.12f, top}, {-0.02f, top + 0.18f}, {-0.16f, top + 0.13f}, {-0.22f, top - 0.02f}},
               {-0.05f, top + 0.03f}, look, 0.08f, 0.16f);
    }
    if (look.pectorals) {
        for (const float side : {-1.0f, 1.0f}) {
            // Out to the side and back, tilted down; the left fin is the mirror image of the right.
            const Matrix4 fin = place * glm::scale(Matrix4(1.0f), Vector3(side, 1.0f, 1.0f)) *
                                glm::translate(Matrix4(1.0f), Vector3(look.width * look.radius * 0.8f, -0.06f, 0.12f)) *
                                glm::rotate(Matrix4(1.0f), 0.93f, Vector3(0, 1, 0)) *
                                glm::rotate(Matrix4(1.0f), 1.0f, Vector3(1, 0, 0));
            addFlatPiece(
                builder, fin,
                {{0.0f, -0.03f}, {0.08f, -0.045f}, {0.15f, -0.01f}, {0.14f, 0.03f}, {0.06f, 0.04f}, {0.0f, 0.03f}},
                {0.06f, 0.0f}, 0.015f, look, 0.05f, 0.1f);
        }
    }
    addEyes(builder, place, look);
    builder.resetTransform();
}

FishLook playerLook() {
    FishLook look;
    const Vector3 orange(1.0f, 0.45f, 0.05f), white(0.97f, 0.97f, 0.95f), black(0.14f, 0.09f, 0.07f);
    look.body = [=](const SurfacePoint& p) {
        // Clownfish bands: white with thin black borders behind the head and across the middle.
        const float bands[2] = {0.74f, 0.44f};
        Vector3 color = orange;
        for (const float band : bands) {
            const float d = std::abs(p.u - band);
            if (d < 0.045f)
                color = white;
            else if (d < 0.07f)
                color = black;
        }
        const float shade = 0.85f + 0.15f * glm::clamp(p.normal.y + 0.5f, 0.0f, 1.0f);
        return color * shade;
    };
    look.finEdge = Vector3(0.55f, 0.16f, 0.02f);  // seen from behind, a dark rim would read as a stick
    look.spreadFins = true;
    return look;
}

FishLook enemyLook() {
    FishLook look;
    look.rows = 12;
    look.columns = 8;
    look.tailZ = -0.24f;
    look.noseZ = 0.36f;
    look.radius = 0.15f;
    look.width = 0.5f;
    const Vector3 back(0.16f, 0.13f, 0.22f), belly(0.45f, 0.42f, 0.48f);
    look.body = [=](const SurfacePoint& p) {
        return glm::mix(belly, back, glm::clamp(p.normal.y * 0.7f + 0.5f, 0.0f, 1.0f));
    };
    look.fin = Vector3(0.2f, 0.14f, 0.24f);
    look.finEdge = Vector3(0.55f, 0.08f, 0.08f);
    look.pupil = Vector3(0.95f, 0.12f, 0.05f);
    look.whites = false;
    look.spiky = true;
    look.pectorals = false;
    return look;
}

}  // namespace

platform::MeshHandle makeFish() {
    MeshBuilder builder("fish");
    const FishLook look = playerLook();
    builder.setMotion({look.noseZ, 0.0f, 0.0f, 0.0f});
    addFish(builder, Matrix4(1.0f), look);
    return builder.build();
}

platform::MeshHandle makeEnemySchool(std::uint32_t seed) {
    MeshBuilder builder("enemy_school");
    Rng rng(seed);
    const FishLook look = enemyLook();
    // An arrowhead: a leader in front, the others spread behind it.
    const Vector3 slots[] = {{0.0f, 0.0f, 1.0f},     {-0.75f, 0.25f, 0.3f}, {0.8f, -0.15f, 0.35f},
                             {-1.25f, -0.3f, -0.5f}, {1.2f, 0.35f, -0.45f}, {0.1f, 0.5f, -0.35f},
                             {-0.3f, -0.5f, -1.0f}};
    for (const Vector3& slot : slots) {
        // One draw a declaration: a call's arguments are evaluated in the order each compiler picks.
        const float jitterZ = rng.range(-0.12f, 0.12f), jitterY = rng.range(-0.1f, 0.1f),
                    jitterX = rng.range(-0.12f, 0.12f);
        const Vector3 jitter(jitterX, jitterY, jitterZ);
        const float yaw = rng.range(-0.18f, 0.18f);
        const float size = rng.range(0.85f, 1.15f);
        const Matrix4 place = glm::translate(Matrix4(1.0f), slot + jitter) *
                              glm::rotate(Matrix4(1.0f), yaw, Vector3(0, 1, 0)) *
                              glm::scale(Matrix4(1.0f), Vector3(size));
        // Each fish of the school beats on its own: its nose, its own phase and sweep.
        const float nose = (place * glm::vec4(0.0f, 0.0f, look.noseZ, 1.0f)).z;
        builder.setMotion({nose, rng.range(0.0f, 6.28f), rng.range(-0.2f, 0.3f), 0.0f});
        addFish(builder, place, look);
    }
    return builder.build();
}

}  // namespace content
