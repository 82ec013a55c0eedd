// A scene: the objects it owns, in creation order. Loaded scenes have a name and a build index;
// two special holders use the same class: the scene of objects kept alive across loads, and the
// prefab holder, whose objects are templates that never tick and are never found.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"

namespace platform {

class Engine;
class SceneHost;

class Scene {
public:
    enum class Kind { Loaded, Persistent, Prefabs };

    Scene(SceneHost& host, std::string name, int buildIndex, Kind kind);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Kind kind() const { return kind_; }
    bool isPrefabs() const { return kind_ == Kind::Prefabs; }
    SceneHost& host() const { return host_; }

    // A new, empty, active object in this scene (optionally under parent, keeping local values 0).
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    const std::vector<std::shared_ptr<GameObject>>& objects() const;
    std::vector<GameObject*> rootObjects() const;
    GameObject* findObject(std::string_view name) const;  // any object, active or not

private:
    friend class Engine;
    friend class GameObject;
    void adopt(std::shared_ptr<GameObject> object);
    std::shared_ptr<GameObject> release(GameObject& object);

    SceneHost& host_;
    std::string name_;
    int buildIndex_;
    Kind kind_;
    // A released object leaves an empty slot, closed up when the list is next read: a batch of
    // destroys costs one pass over the list, not one per object.
    void closeGaps() const;

    mutable std::vector<std::shared_ptr<GameObject>> objects_;
    mutable std::size_t gaps_ = 0;
};

}  // namespace platform
