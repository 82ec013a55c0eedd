// The engine: owns the scenes, the services (console, clock, input, random, physics, audio, render
// settings, application), and runs one frame at a time in this order:
//   time -> main-thread queue -> frame-start hook -> starts -> physics ticks at the fixed step
//   (fixedUpdate, collision, trigger callbacks) -> frame ticks -> routines -> late ticks ->
//   deferred destroys -> scene activation -> the bodies added in the frame enter the collision world.
// What moved in the last physics tick is drawn between its two last states (DrawInterpolation).
// Exactly one engine exists at a time; the code above the scene layer reaches it through engine().
// Scene objects and the services beside them see it only as their SceneHost.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Application.h"
#include "platform/core/DebugConsole.h"
#include "platform/core/GameClock.h"
#include "platform/core/Input.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/hook/Hook.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneHost.h"
#include "platform/scene/SceneManager.h"

namespace platform {

class PhysicsWorld;

class Engine final : public SceneHost {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    DebugConsole& console() override { return console_; }
    GameClock& clock() override { return clock_; }
    Input& input() override { return input_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    Application& application() { return application_; }
    RenderSettings& renderSettings() override { return renderSettings_; }
    SceneManager& scenes() { return scenes_; }
    PhysicsWorld& physics() override { return *physics_; }
    AudioBackend& audio() override { return *audio_; }
    void setAudioBackend(std::unique_ptr<AudioBackend> backend);

    // Raised at the start of every frame, after the main-thread queue (SDK pumps bind here).
    Hook<> frameStarted;
    Hook<>& frameStartedHook() override { return frameStarted; }

    // Runs one frame of deltaSeconds of game time.
    void frame(float deltaSeconds);
    // The fixed steps run so far, carried between frames.
    int fixedStepsLastFrame() const { return fixedStepsLastFrame_; }

    // Scenes the engine keeps besides the loaded ones.
    Scene& persistentScene() override { return *persistent_; }
    Scene& prefabs() { return *prefabs_; }
    // The scene copies without a parent go into: the one loaded last (persistent before any).
    Scene& activeScene() override;
    // Loaded scenes, the persistent scene first.
    std::vector<Scene*> liveScenes() override;

    void reportStopped(const std::string& type, const char* callback, const std::string& objectName,
                       const std::string& why) override;

    // Bookkeeping called by objects and components.
    std::uint64_t nextSerial() override { return ++serial_; }
    void componentAttached(Component& component) override;
    void objectTagChanged(GameObject& object, const std::string& oldTag) override;
    // A name, an object joining or leaving a scene, or an activity changed: lookups by name may
    // find something else now.
    void lookupsChanged() override { ++lookupEpoch_; }
    // Changes whenever a lookup by name could find something else: a caller may keep what it found.
    std::uint64_t lookupEpoch() const { return lookupEpoch_; }
    void objectActivityChanged(GameObject& object, bool nowActive) override;
    void objectComponentToggled(Component& component) override;
    void requestDestroy(GameObject& object) override;
    void startRoutine(Component& owner, Routine routine) override;
    void runStarts();

    // Lookups (active objects of live scenes, creation order).
    GameObject* findByName(std::string_view name) override;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) override;
    void findAllWithTag(std::string_view tag, std::vector<GameObject*>& into) override;  // reuses into
    // Calls visit(GameObject&) for each of them, making no list.
    template <class Visit>
    void forEachWithTag(std::string_view tag, Visit&& visit);
    void visitWithTag(std::string_view tag, const std::function<void(GameObject&)>& visit) override {
        forEachWithTag(tag, visit);
    }
    GameObject* findFirstWithTag(std::string_view tag) override;
    std::size_t countWithTag(std::string_view tag);

    // Scene loading, used by SceneManager.
    void activateScene(const SceneManager::Definition& definition) override;

private:
    void beginCreationBatch() override;
    void endCreationBatch() override;

    struct RunningRoutine {
        std::weak_ptr<Component> owner;
        Routine routine;
        std::string ownerType;
        std::string ownerName;
    };

    void awakeComponent(Component& component);
    void enableComponent(Component& component);
    void disableComponent(Component& component);
    void runTickList(std::vector<std::weak_ptr<Component>>& list, void (Component::*callback)(), const char* name);
    void runRoutines();
    void runFixedStep();
    void finishDestroys();
    void destroyNow(GameObject& object);
    // A destroyed copy the copy pool may keep: made by it, whole, destroyed in a frame's destroys.
    bool keepsForReuse(const GameObject& object) const;
    // Lets go of componentStack_ from first on.
    void releaseComponents(std::size_t first);
    void unregisterObject(GameObject& object);
    void compactTickLists();
    bool resumeRoutine(RunningRoutine& running);
    bool inLiveScene(const GameObject& object) const;

    DebugConsole console_;
    GameClock clock_;
    Input input_;
    MainThreadQueue mainThread_;
    Application application_;
    RenderSettings renderSettings_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<AudioBackend> audio_;
    SceneManager scenes_;

    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> prefabs_;
    std::unique_ptr<Scene> loaded_;

    std::uint64_t serial_ = 0;
    int batchDepth_ = 0;
    std::vector<std::weak_ptr<Component>> batchPending_;
    std::vector<std::weak_ptr<Component>> pendingStarts_;
    std::size_t waitingStarts_ = 0;  // the first of pendingStarts_, found inactive by the last pass
    bool activityChanged_ = false;   // an object's activity or a component's enabled flag, since
    std::vector<std::weak_ptr<Component>> updates_;
    std::vector<std::weak_ptr<Component>> fixedUpdates_;
    std::vector<std::weak_ptr<Component>> lateUpdates_;
    std::vector<RunningRoutine> routines_;
    std::vector<std::weak_ptr<GameObject>> destroyQueue_;
    // Kept between destroys so that destroying allocates nothing once they have grown: the queue's
    // other buffer, the marking walk, and stacks of what a destroy or an activity change (and the
    // ones their callbacks start) still has to go through.
    std::vector<std::weak_ptr<GameObject>> spareDestroyQueue_;
    std::vector<GameObject*> destroyWalk_;
    std::vector<GameObject*> childStack_;
    std::vector<std::shared_ptr<Component>> componentStack_;
    // The objects of each tag in creation order (by serial). Objects are mostly made last and
    // retagged or destroyed among few of their tag: a sorted list costs no allocation per change.
    struct Tagged {
        std::uint64_t serial;
        GameObject* object;
    };
    using TagList = std::vector<Tagged>;
    struct TagHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view tag) const { return std::hash<std::string_view>{}(tag); }
    };
    std::unordered_map<std::string, TagList, TagHash, std::equal_to<>> tagIndex_;
    TagList* tagList(std::string_view tag);
    struct RecentTag {
        const std::string* tag = nullptr;
        TagList* list = nullptr;
    };
    std::array<RecentTag, 6> recentTags_{};
    std::size_t nextRecentTag_ = 0;
    static void removeTagged(TagList& list, std::uint64_t serial);
    // The last few lookups by name, good while nothing changed that could change their answer.
    struct FoundByName {
        std::string name;
        GameObject* found = nullptr;
        std::uint64_t epoch = 0;
    };
    std::array<FoundByName, 16> foundByName_{};
    std::size_t nextFoundByName_ = 0;
    std::uint64_t lookupEpoch_ = 1;
    double fixedAccumulator_ = 0;
    int fixedStepsLastFrame_ = 0;
    bool inFrame_ = false;
    bool recycling_ = false;  // inside finishDestroys

public:
    bool inFrame() const override { return inFrame_; }
};

// The engine of the process, for the game, content, scenes and runners: the scene objects' one
// SceneHost, seen whole. Asserts when none exists (SceneHost::exists() tells).
Engine& engine();

template <class Visit>
void Engine::forEachWithTag(std::string_view tag, Visit&& visit) {
    const TagList* list = tagList(tag);
    if (!list) return;
    for (const Tagged& tagged : *list)
        if (tagged.object->activeInHierarchy()) visit(*tagged.object);
}

}  // namespace platform
