#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/scene/SceneHost.h"

namespace platform {

Scene::Scene(SceneHost& host, std::string name, int buildIndex, Kind kind)
    : host_(host), name_(std::move(name)), buildIndex_(buildIndex), kind_(kind) {}

Scene::~Scene() = default;

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    auto object = std::make_shared<GameObject>(std::move(name), *this, host_.nextSerial());
    GameObject& result = *object;
    adopt(std::move(object));
    if (parent) result.setParent(parent, false);
    return result;
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& object : objects_)
        if (!object->parent()) roots.push_back(object.get());
    return roots;
}

GameObject* Scene::findObject(std::string_view name) const {
    for (const auto& object : objects_)
        if (object->name() == name) return object.get();
    return nullptr;
}

void Scene::adopt(std::shared_ptr<GameObject> object) {
    object->scene_ = this;
    GameObject& adopted = *object;
    objects_.push_back(std::move(object));
    if (!isPrefabs()) {
        host_.objectTagChanged(adopted, "");
        host_.lookupsChanged();
    }
}

std::shared_ptr<GameObject> Scene::release(GameObject& object) {
    auto found =
        std::find_if(objects_.begin(), objects_.end(), [&](const auto& held) { return held.get() == &object; });
    if (found == objects_.end()) return nullptr;
    std::shared_ptr<GameObject> held = std::move(*found);
    objects_.erase(found);
    if (!isPrefabs()) host_.lookupsChanged();
    return held;
}

}  // namespace platform
