#include "platform/scene/SceneManager.h"

#include "platform/core/DebugConsole.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneHost.h"

namespace platform {

void SceneManager::addScene(std::string name, std::function<void(Scene&)> build) {
    int index = static_cast<int>(definitions_.size());
    definitions_.push_back({std::move(name), index, std::move(build)});
}

const SceneManager::Definition* SceneManager::definition(std::string_view name) const {
    for (const auto& d : definitions_)
        if (d.name == name) return &d;
    return nullptr;
}

const SceneManager::Definition* SceneManager::definition(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= sceneCount()) return nullptr;
    return &definitions_[static_cast<std::size_t>(buildIndex)];
}

bool SceneManager::request(const Definition* definition, std::shared_ptr<AsyncOperation> operation) {
    pending_.push_back({definition, std::move(operation)});
    if (!host_.inFrame() && !pending_.back().operation) step(0.0f);
    return true;
}

bool SceneManager::loadScene(std::string_view name) {
    const Definition* found = definition(name);
    if (!found) {
        host_.console().log(LogLevel::warning, tag::scene, "no scene named '" + std::string(name) + "' in the build");
        return false;
    }
    return request(found, nullptr);
}

bool SceneManager::loadScene(int buildIndex) {
    const Definition* found = definition(buildIndex);
    if (!found) {
        host_.console().log(LogLevel::warning, tag::scene, "no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    return request(found, nullptr);
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(std::string_view name) {
    const Definition* found = definition(name);
    if (!found) {
        host_.console().log(LogLevel::warning, tag::scene, "no scene named '" + std::string(name) + "' in the build");
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>();
    request(found, operation);
    return operation;
}

Scene* SceneManager::activeScene() const {
    Scene& scene = host_.activeScene();
    return scene.kind() == Scene::Kind::Loaded ? &scene : nullptr;
}

void SceneManager::step(float /*deltaSeconds*/) {
    // One load at a time, in the order asked; a plain load activates at once, an asynchronous one
    // when its progress has reached the ready mark. Frames count, not seconds: a long frame
    // does not skip the progress, a short one does not stretch the load.
    while (!pending_.empty()) {
        Pending& next = pending_.front();
        if (next.operation) {
            if (!next.operation->readyToActivate()) {
                next.operation->advance(AsyncOperation::kReadyProgress / static_cast<float>(kProgressSteps));
                return;
            }
        }
        Pending current = next;
        pending_.pop_front();
        host_.activateScene(*current.definition);
        if (current.operation) current.operation->finish();
        if (!pending_.empty()) return;  // the next load starts in the next frame
    }
}

}  // namespace platform
