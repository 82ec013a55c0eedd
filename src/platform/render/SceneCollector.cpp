#include "platform/render/SceneCollector.h"

#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/core/Input.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneHost.h"

namespace platform {
namespace {

void collectCamera(const GameObject& object, const Camera& camera, RenderFrame& frame) {
    frame.camera.view.reset();
    frame.camera.eye = object.position();
    frame.camera.target = frame.camera.eye + object.forward();
    frame.camera.up = object.up();
    frame.camera.fieldOfView = camera.fieldOfView;
    frame.camera.nearPlane = camera.nearPlane;
    frame.camera.farPlane = camera.farPlane;
}

}  // namespace

void SceneCollector::collect(SceneHost& engine, RenderFrame& frame) {
    frame.meshes.clear();
    const RenderSettings& settings = engine.renderSettings();
    frame.fog.enabled = settings.fog;
    frame.fog.color = settings.fogColor;
    frame.fog.start = settings.fogStart;
    frame.fog.end = settings.fogEnd;
    frame.skybox = settings.skybox;
    frame.clearColor = settings.fogColor;
    frame.light.ambient = settings.ambient;
    bool haveCamera = false;
    for (Scene* scene : engine.liveScenes()) {
        for (const auto& object : scene->objects()) {
            if (!object->activeInHierarchy()) continue;
            for (const auto& component : object->components()) {
                if (!component->enabled()) continue;
                if (auto* renderer = dynamic_cast<const Renderer*>(component.get())) {
                    if (!renderer->mesh) continue;
                    MeshDraw draw;
                    draw.mesh = renderer->mesh;
                    draw.model = object->localToWorld();
                    if (renderer->material) {
                        draw.tint = Color4(renderer->material->color, renderer->material->alpha);
                        draw.emission = renderer->material->emission;
                    }
                    frame.meshes.push_back(std::move(draw));
                } else if (!haveCamera) {
                    if (auto* camera = dynamic_cast<const Camera*>(component.get())) {
                        collectCamera(*object, *camera, frame);
                        haveCamera = true;
                    }
                }
            }
        }
    }
}

}  // namespace platform
