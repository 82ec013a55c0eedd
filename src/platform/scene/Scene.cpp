/*
 * Keeps a scene's objects in a list where each object stores its own slot, so taking one out needs
 * no search. A release leaves a null gap and counts it; objects() closes the gaps before handing
 * the list out, so the lookups here never meet a null.
 */
#include "platform/scene/Scene.h"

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

const std::vector<std::shared_ptr<GameObject>>& Scene::objects() const {
    if (gaps_ > 0) closeGaps();
    return objects_;
}

void Scene::closeGaps() const {
    std::size_t kept = 0;
    for (auto& object : objects_) {
        if (!object) continue;
        object->sceneSlot_ = kept;
        // An object with no gap before it stays put, which avoids a self-move. Order is kept: [A,
        // null, B] becomes [A, B], and B's slot goes from 2 to 1.
        if (&objects_[kept] != &object) objects_[kept] = std::move(object);
        ++kept;
    }
    objects_.resize(kept);
    gaps_ = 0;
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& object : objects())
        if (!object->parent()) roots.push_back(object.get());
    return roots;
}

GameObject* Scene::findObject(std::string_view name) const {
    for (const auto& object : objects())
        if (object->name() == name) return object.get();
    return nullptr;
}

void Scene::adopt(std::shared_ptr<GameObject> object) {
    object->scene_ = this;
    GameObject& adopted = *object;
    adopted.sceneSlot_ = objects_.size();
    objects_.push_back(std::move(object));
    if (!isPrefabs()) {
        host_.objectTagChanged(adopted, "");
        host_.lookupsChanged();
    }
}

std::shared_ptr<GameObject> Scene::release(GameObject& object) {
    const std::size_t slot = object.sceneSlot_;
    // The stored slot can be stale, as after an earlier release, so it counts only if this very
    // object is still there; otherwise nothing changes.
    if (slot >= objects_.size() || objects_[slot].get() != &object) return nullptr;
    std::shared_ptr<GameObject> held = std::move(objects_[slot]);
    ++gaps_;
    if (!isPrefabs()) host_.lookupsChanged();
    return held;
}

}  // namespace platform
