/*
 * Lists the pearls, enemies and power-ups inside the camera's view, each with its level distance
 * and bearing from the fish. look() empties the list, notes where the fish is and faces, builds an
 * eye from the camera and the settings, and hands each candidate to see(), which adds those that
 * pass. see() reads the fish's pose and the tangent of the view angle from members, so look() must
 * set them first. keepWithin() then shortens the list of the last look().
 */
#include "app/view/PlayerView.h"

#include <cmath>
#include <utility>

#include "CameraFollow.h"
#include "content/SceneNames.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace app {
namespace {

// Degrees in one radian: dividing by it gives radians for tan, multiplying turns the result of
// atan2 into degrees.
constexpr float kDegrees = 57.29578f;

// The camera the renderer draws from: the first active one, as the scene collector takes it.
const platform::Camera* findCamera(platform::Engine& engine) {
    // The camera with the known name spares the walk through the scenes; if it is missing or
    // switched off, the walk decides.
    if (platform::GameObject* named = engine.findByName(content::names::kMainCamera))
        if (auto* camera = named->getComponent<platform::Camera>(); camera && camera->enabled()) return camera;
    for (platform::Scene* scene : engine.liveScenes())
        for (const auto& object : scene->objects()) {
            if (!object->activeInHierarchy()) continue;
            if (auto* camera = object->getComponent<platform::Camera>(); camera && camera->enabled()) return camera;
        }
    return nullptr;
}

// An object without a renderer counts as shown as long as it is active.
bool shown(const platform::GameObject& object) {
    if (!object.activeInHierarchy()) return false;
    const auto* renderer = object.getComponent<platform::Renderer>();
    return !renderer || renderer->enabled();  // a taken pickup keeps its object, not its look
}

}  // namespace

// Works out the tangent on each call; look() does that once and uses the other form for all its
// objects.
bool PlayerView::visible(const Eye& eye, const platform::Vector3& point, float radius) {
    return visible(eye, std::tan(eye.verticalFov * 0.5f / kDegrees), point, radius);
}

bool PlayerView::visible(const Eye& eye, float halfFovTan, const platform::Vector3& point, float radius) {
    const platform::Vector3 along = point - eye.position;
    const float depth = glm::dot(along, eye.forward);
    if (depth + radius < eye.nearPlane) return false;  // behind: the cheaper test first
    // Range is measured straight to the point, not along the view direction, so it is the same at
    // the edge of the picture as in the middle.
    if (glm::length(along) - radius > eye.sightRange) return false;
    // The view widens with depth: at 60 degrees the tangent is 0.577, so 10 units ahead the half
    // height is 5.77 and at 16:9 the half width is 10.26. With radius 1, a point 6.5 above the
    // middle still counts and one 7 above does not.
    const float halfHeight = depth * halfFovTan;
    const float halfWidth = halfHeight * eye.aspect;
    return std::fabs(glm::dot(along, eye.up)) <= halfHeight + radius &&
           std::fabs(glm::dot(along, eye.right)) <= halfWidth + radius;
}

bool PlayerView::look(platform::Engine& engine) {
    // Emptied before the checks, so a look without a fish or a camera leaves no old sightings
    // behind.
    sightings_.clear();
    platform::GameObject* fish = engine.findByName(content::names::kPlayer);
    const platform::Camera* camera = findCamera(engine);
    if (!fish || !camera) return false;
    fishPosition_ = fish->position();
    fishForward_ = fish->forward();
    fishRight_ = fish->right();

    const platform::GameObject& cameraObject = camera->gameObject();
    Eye eye;
    eye.position = cameraObject.position();
    eye.forward = cameraObject.forward();
    eye.up = cameraObject.up();
    eye.right = cameraObject.right();
    eye.verticalFov = camera->fieldOfView;
    // A following camera carries a sight of its own, independent of how the level is framed.
    if (const auto* follow = cameraObject.getComponent<CameraFollow>()) {
        const CameraFollow::Pose& sight = follow->sight();
        eye.position = sight.position;
        eye.forward = sight.forward();
        eye.up = sight.up();
        eye.right = sight.right();
        eye.verticalFov = follow->sightFieldOfView;
    }
    eye.nearPlane = camera->nearPlane;
    const platform::Input& input = engine.input();
    // A screen without height would divide by zero; the eye then keeps the aspect it started with.
    if (input.screenHeight() > 0)
        eye.aspect = static_cast<float>(input.screenWidth()) / static_cast<float>(input.screenHeight());
    const platform::RenderSettings& settings = engine.renderSettings();
    // Fog hides what lies past its end: with fogEnd 80 and a far plane at 300, sight stops at 80.
    eye.sightRange = settings.fog ? std::min(settings.fogEnd, camera->farPlane) : camera->farPlane;

    // Comes after the camera's own sight has had its say, since that can change the view angle.
    halfFovTan_ = std::tan(eye.verticalFov * 0.5f / kDegrees);
    engine.forEachWithTag("Perl", [&](platform::GameObject& pearl) { see(eye, pearl, Sighting::Kind::Pearl); });
    engine.forEachWithTag("Enemy", [&](platform::GameObject& school) { see(eye, school, Sighting::Kind::Enemy); });
    const std::pair<const char*, Sighting::Kind> powerUps[] = {{"heart", Sighting::Kind::Heart},
                                                               {"clock", Sighting::Kind::Clock},
                                                               {"mask", Sighting::Kind::Mask},
                                                               {"star", Sighting::Kind::Star}};
    // Looked up by name, so each kind gives at most one sighting.
    for (const auto& [name, kind] : powerUps)
        if (platform::GameObject* object = names_.find(engine, name)) see(eye, *object, kind);
    return true;
}

// Uses the level distance from the fish, so height does not count, and an object exactly at the
// limit stays.
void PlayerView::keepWithin(float distance) {
    std::erase_if(sightings_, [distance](const Sighting& seen) { return seen.distance > distance; });
}

void PlayerView::see(const Eye& eye, const platform::GameObject& object, Sighting::Kind kind) {
    // The frustum first: most objects are off screen, and it is cheaper than finding a renderer.
    const platform::Vector3 at = object.position();
    if (!visible(eye, halfFovTan_, at, 1.0f) || !shown(object)) return;
    platform::Vector3 flat = at - fishPosition_;
    flat.y = 0;
    Sighting seen;
    seen.kind = kind;
    seen.position = at;
    seen.distance = glm::length(flat);
    // 0 is straight ahead, positive to the right, negative to the left: 3 to the right and 3 ahead
    // gives 45, directly behind gives 180 either way. An object right above or below the fish has
    // no direction and gets 0.
    seen.bearing = std::atan2(glm::dot(flat, fishRight_), glm::dot(flat, fishForward_)) * kDegrees;
    sightings_.push_back(seen);
}

}  // namespace app
