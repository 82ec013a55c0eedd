// What scene objects, components and the services beside them (physics, audio, render, UI,
// routines) need of whatever runs them: the shared services, the lookups, and the calls an object
// makes when it changes. The engine implements it; these layers see only this, so they never
// depend on the engine that stands above them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hook/Hook.h"
#include "platform/scene/CopyPool.h"
#include "platform/scene/DrawInterpolation.h"
#include "platform/scene/SceneManager.h"

namespace platform {

class AudioBackend;
class Component;
class DebugConsole;
class GameClock;
class GameObject;
class Input;
class PhysicsWorld;
struct RenderSettings;
class Routine;
class Scene;

class SceneHost {
public:
    SceneHost();
    virtual ~SceneHost();
    SceneHost(const SceneHost&) = delete;
    SceneHost& operator=(const SceneHost&) = delete;

    // The one host of the process (asserts when there is none).
    static SceneHost& current();
    static bool exists();

    virtual DebugConsole& console() = 0;
    virtual GameClock& clock() = 0;
    virtual Input& input() = 0;
    virtual PhysicsWorld& physics() = 0;
    virtual AudioBackend& audio() = 0;
    virtual RenderSettings& renderSettings() = 0;
    // Raised at the start of every frame, before any tick.
    virtual Hook<>& frameStartedHook() = 0;

    virtual Scene& persistentScene() = 0;
    // The scene copies without a parent go into.
    virtual Scene& activeScene() = 0;
    virtual std::vector<Scene*> liveScenes() = 0;
    virtual bool inFrame() const = 0;
    // Where the objects moved by the physics ticks are drawn between them.
    DrawInterpolation& drawInterpolation() { return drawInterpolation_; }
    const DrawInterpolation& drawInterpolation() const { return drawInterpolation_; }
    // Destroyed copies of single-object templates, kept for the next copies.
    CopyPool& copyPool() { return copyPool_; }

    // Lookups (active objects of live scenes, creation order).
    virtual GameObject* findByName(std::string_view name) = 0;
    virtual std::vector<GameObject*> findAllWithTag(std::string_view tag) = 0;
    virtual void findAllWithTag(std::string_view tag, std::vector<GameObject*>& into) = 0;  // reuses into
    // Calls visit for each of them, making no list.
    virtual void visitWithTag(std::string_view tag, const std::function<void(GameObject&)>& visit) = 0;
    virtual GameObject* findFirstWithTag(std::string_view tag) = 0;

    // Reports from objects and components.
    virtual std::uint64_t nextSerial() = 0;
    virtual void componentAttached(Component& component) = 0;
    virtual void objectTagChanged(GameObject& object, const std::string& oldTag) = 0;
    virtual void objectActivityChanged(GameObject& object, bool nowActive) = 0;
    virtual void objectComponentToggled(Component& component) = 0;
    // A name, an object of a live scene or an activity changed: remembered lookups are stale.
    virtual void lookupsChanged() = 0;
    virtual void requestDestroy(GameObject& object) = 0;
    virtual void startRoutine(Component& owner, Routine routine) = 0;
    virtual void activateScene(const SceneManager::Definition& definition) = 0;
    virtual void reportStopped(const std::string& type, const char* callback, const std::string& objectName,
                               const std::string& why) = 0;

    // Runs a callback of a component; a MissingReference or other exception stops only it and is
    // reported as one line on the console.
    template <class F>
    void guard(const Component& component, const char* callback, F&& body);

    // Creation batches defer creation callbacks until the batch ends, so that content code can
    // set fields after adding components. Nested batches end with the outermost.
    class CreationBatch {
    public:
        explicit CreationBatch(SceneHost& host) : host_(host) { host_.beginCreationBatch(); }
        ~CreationBatch() { host_.endCreationBatch(); }
        CreationBatch(const CreationBatch&) = delete;
        CreationBatch& operator=(const CreationBatch&) = delete;

    private:
        SceneHost& host_;
    };

protected:
    virtual void beginCreationBatch() = 0;
    virtual void endCreationBatch() = 0;

private:
    DrawInterpolation drawInterpolation_;
    CopyPool copyPool_;
};

}  // namespace platform

#include "platform/scene/Component.h"

namespace platform {

template <class F>
void SceneHost::guard(const Component& component, const char* callback, F&& body) {
    try {
        body();
    } catch (const std::exception& error) {
        reportStopped(component.typeName(), callback, component.name(), error.what());
    }
}

}  // namespace platform
