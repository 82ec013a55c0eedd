#include "platform/engine/Engine.h"

#include <algorithm>
#include <utility>

#include "platform/audio/NullAudioBackend.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/MissingReference.h"

namespace platform {
namespace {

// Bounds the catch-up after a long frame: with a step of 0.02 s, fifty steps simulate at most one
// second.
constexpr int kMaxFixedStepsPerFrame = 50;

template <class T>
void dropExpired(std::vector<std::weak_ptr<T>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& weak) { return weak.expired(); }), list.end());
}

}  // namespace

Engine::Engine()
    : physics_(std::make_unique<PhysicsWorld>(*this)),
      audio_(std::make_unique<NullAudioBackend>()),
      scenes_(*this),
      persistent_(std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1, Scene::Kind::Persistent)),
      prefabs_(std::make_unique<Scene>(*this, "Prefabs", -1, Scene::Kind::Prefabs)) {}

Engine::~Engine() {
    routines_.clear();
    if (loaded_) {
        for (GameObject* root : loaded_->rootObjects()) destroyNow(*root);
    }
    for (GameObject* root : persistent_->rootObjects()) destroyNow(*root);
    copyPool().clear();
    recentTags_ = {};
    tagIndex_.clear();
    loaded_.reset();
    persistent_.reset();
    prefabs_.reset();
    console_.flushRepeats();
}

// A null backend selects the silent one, so audio_ is never null and its users need no check.
void Engine::setAudioBackend(std::unique_ptr<AudioBackend> backend) {
    audio_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

// Before the first scene is loaded the persistent scene stands in, so the reference is valid at
// any time after construction.
Scene& Engine::activeScene() { return loaded_ ? *loaded_ : *persistent_; }

std::vector<Scene*> Engine::liveScenes() {
    std::vector<Scene*> scenes{persistent_.get()};
    if (loaded_) scenes.push_back(loaded_.get());
    return scenes;
}

void Engine::reportStopped(const std::string& type, const char* callback, const std::string& objectName,
                           const std::string& why) {
    // A fault of a callback that runs every frame would say the same every frame: said once,
    // then counted (see DebugConsole::logRepeating).
    console_.logRepeating(LogLevel::warning, tag::scene,
                          type + "." + callback + " on '" + objectName + "' stopped: " + why, clock_.preciseTime());
}

// ---- creation, enable, start -------------------------------------------------------------------

void Engine::beginCreationBatch() { ++batchDepth_; }

// Only the outermost batch runs the callbacks. A callback may open and close a batch itself: that
// inner call walks the whole list again, where awoken_ and enabledCalled_ keep finished components
// from repeating, and clears it, which ends the outer loop as well.
void Engine::endCreationBatch() {
    if (--batchDepth_ > 0) return;
    // Creation callbacks may create more objects (and so more batches): take the list as it grows.
    for (std::size_t i = 0; i < batchPending_.size(); ++i) {
        // The strong reference keeps the component alive while its own callbacks run, even if they
        // destroy it.
        std::shared_ptr<Component> component = batchPending_[i].lock();
        if (!component) continue;
        awakeComponent(*component);
        // Tested after awake, which may have switched the component or its object off. Each
        // component gets awake and onEnable together, before the next one's awake.
        if (component->isActiveAndEnabled()) enableComponent(*component);
    }
    batchPending_.clear();
}

// Outside a batch the callbacks run inside this call; within one they wait until the batch ends,
// so they see the finished objects.
void Engine::componentAttached(Component& component) {
    if (component.gameObject().scene().isPrefabs()) return;
    if (batchDepth_ > 0) {
        batchPending_.push_back(component.weak_from_this());
        return;
    }
    awakeComponent(component);
    if (component.isActiveAndEnabled()) enableComponent(component);
}

void Engine::awakeComponent(Component& component) {
    if (component.awoken_) return;
    // Set before the callback, so that nothing awake() causes can awaken the component twice.
    component.awoken_ = true;
    std::weak_ptr<Component> weak = component.weak_from_this();
    std::uint32_t bits = component.callbackBits();
    // Inactive components join the tick lists too; runTickList skips them until they are started
    // and active, so later activation needs no registration.
    if (bits & kHasUpdate) updates_.push_back(weak);
    if (bits & kHasFixedUpdate) fixedUpdates_.push_back(weak);
    if (bits & kHasLateUpdate) lateUpdates_.push_back(weak);
    pendingStarts_.push_back(weak);
    guard(component, "awake", [&] { component.awake(); });
}

// enabledCalled_ pairs the callbacks: onEnable and onDisable strictly alternate, however often the
// state is reported.
void Engine::enableComponent(Component& component) {
    if (component.enabledCalled_) return;
    component.enabledCalled_ = true;
    guard(component, "onEnable", [&] { component.onEnable(); });
}

void Engine::disableComponent(Component& component) {
    if (!component.enabledCalled_) return;
    component.enabledCalled_ = false;
    guard(component, "onDisable", [&] { component.onDisable(); });
}

void Engine::objectActivityChanged(GameObject& object, bool nowActive) {
    lookupsChanged();
    if (nowActive) drawInterpolation().activated(object);
    activityChanged_ = true;
    // A copy on the shared stack (see destroyNow), as the callbacks may change the object.
    const std::size_t first = componentStack_.size();
    componentStack_.insert(componentStack_.end(), object.components_.begin(), object.components_.end());
    const std::size_t count = componentStack_.size() - first;
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<Component> component = componentStack_[first + i];
        if (!component->awoken_ || !component->enabled()) continue;
        if (nowActive)
            enableComponent(*component);
        else
            disableComponent(*component);
    }
    releaseComponents(first);
}

// Switching a component on in an inactive object ends in disableComponent, which does nothing
// there; its onEnable comes when the object becomes active.
void Engine::objectComponentToggled(Component& component) {
    activityChanged_ = true;
    if (component.isActiveAndEnabled())
        enableComponent(component);
    else
        disableComponent(component);
}

// Compacts the list while walking it. With A, B, C pending and B inactive, A and C start, B moves
// to slot 0 and the list shrinks to one; if no activity changes, the next pass begins at index 1.
void Engine::runStarts() {
    // Starts may create objects whose components join the list; they start in this pass too.
    // Components that wait (inactive) are kept in place, in order, so nothing is allocated.
    // While no activity changed, the ones found waiting by the last pass are waiting still.
    const std::size_t from = activityChanged_ ? 0 : waitingStarts_;
    // Cleared before the loop, so that a change made by a start() is seen by the next pass.
    activityChanged_ = false;
    std::size_t kept = from;
    for (std::size_t i = from; i < pendingStarts_.size(); ++i) {
        std::shared_ptr<Component> component = pendingStarts_[i].lock();
        // Skipping without advancing kept drops the entry from the list.
        if (!component || component->started_) continue;
        if (component->gameObject().isDestroyPending()) continue;
        if (!component->isActiveAndEnabled()) {
            if (kept != i) pendingStarts_[kept] = std::move(pendingStarts_[i]);
            ++kept;
            continue;
        }
        component->started_ = true;
        guard(*component, "start", [&] { component->start(); });
    }
    pendingStarts_.resize(kept);
    waitingStarts_ = kept;
}

// ---- the frame ---------------------------------------------------------------------------------

void Engine::frame(float deltaSeconds) {
    inFrame_ = true;
    clock_.advance(deltaSeconds);
    mainThread_.drainGuarded([&](const std::exception& error) {
        console_.log(LogLevel::error, tag::scene, std::string("main-thread work stopped: ") + error.what());
    });
    frameStarted.raiseGuarded([&](const std::exception& error) {
        console_.log(LogLevel::error, tag::scene, std::string("frame-start handler stopped: ") + error.what());
    });
    runStarts();

    fixedAccumulator_ += deltaSeconds;
    const double step = clock_.fixedDeltaTime();
    fixedStepsLastFrame_ = 0;
    while (step > 0 && fixedAccumulator_ + 1e-9 >= step && fixedStepsLastFrame_ < kMaxFixedStepsPerFrame) {
        fixedAccumulator_ -= step;
        runFixedStep();
        ++fixedStepsLastFrame_;
    }
    if (fixedStepsLastFrame_ == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0;  // too far behind: drop
    const float leftover = step > 0 ? static_cast<float>(fixedAccumulator_ / step) : 0.0f;
    drawInterpolation().endTicks(fixedStepsLastFrame_ > 0, leftover);

    runStarts();
    runTickList(updates_, &Component::update, "update");
    runRoutines();
    runTickList(lateUpdates_, &Component::lateUpdate, "lateUpdate");
    finishDestroys();
    scenes_.step(deltaSeconds);
    finishDestroys();
    physics_->enterAdded();
    compactTickLists();
    input_.beginFrame();
    inFrame_ = false;
}

void Engine::runFixedStep() {
    runStarts();
    // Moves made by starts are not the tick's: a new object is placed, not on its way.
    drawInterpolation().beginTick(serial_);
    runTickList(fixedUpdates_, &Component::fixedUpdate, "fixedUpdate");
    physics_->step();
    drawInterpolation().endTick();
}

void Engine::runTickList(std::vector<std::weak_ptr<Component>>& list, void (Component::*callback)(), const char* name) {
    // Components added during this pass tick from the next one.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<Component> component = list[i].lock();
        if (!component || !component->started_ || !component->isActiveAndEnabled()) continue;
        if (component->gameObject().isDestroyPending()) continue;
        guard(*component, name, [&] { ((*component).*callback)(); });
    }
}

void Engine::compactTickLists() {
    dropExpired(updates_);
    dropExpired(fixedUpdates_);
    dropExpired(lateUpdates_);
}

// ---- routines ----------------------------------------------------------------------------------

void Engine::startRoutine(Component& owner, Routine routine) {
    // The routine runs to its first wait inside this call, and is stored only if it has more to
    // do.
    if (!routine.valid()) return;
    // Type and object name are copied now, so an error can still be reported by name later.
    RunningRoutine running{owner.weak_from_this(), std::move(routine), owner.typeName(), owner.name()};
    if (resumeRoutine(running)) routines_.push_back(std::move(running));
}

// Runs the routine to its next wait; false when it has ended (done or stopped by an error).
bool Engine::resumeRoutine(RunningRoutine& running) {
    try {
        running.routine.resume();
    } catch (const std::exception& error) {
        reportStopped(running.ownerType, "routine", running.ownerName, error.what());
        return false;
    }
    return !running.routine.done();
}

void Engine::runRoutines() {
    const double now = clock_.preciseTime();
    const auto frame = clock_.frameCount();
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RunningRoutine& running = routines_[i];
        if (!running.routine.valid() || running.routine.done()) continue;
        std::shared_ptr<Component> owner = running.owner.lock();
        if (!owner) {
            running.routine = Routine();
            continue;
        }
        if (!owner->gameObject().activeInHierarchy()) continue;
        const RoutineWait& wait = running.routine.wait();
        bool ready = false;
        switch (wait.kind) {
            case RoutineWait::Kind::None:
                ready = true;
                break;
            case RoutineWait::Kind::Seconds:
                ready = now + 1e-9 >= wait.until;
                break;
            case RoutineWait::Kind::Frame:
                ready = frame > wait.afterFrame;
                break;
            case RoutineWait::Kind::Operation:
                ready = frame > wait.afterFrame && (!wait.operation || wait.operation->isDone());
                break;
        }
        if (!ready) continue;
        // The vector may grow while the routine runs (it can start others): re-find by index.
        RunningRoutine current = std::move(routines_[i]);
        if (!resumeRoutine(current)) current.routine = Routine();
        routines_[i] = std::move(current);
    }
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](const RunningRoutine& r) { return r.routine.done(); }),
        routines_.end());
}

// ---- destroy -----------------------------------------------------------------------------------

void Engine::requestDestroy(GameObject& object) {
    if (object.destroyPending_) return;
    // Marking calls nothing, so the one walk list is never in use twice.
    destroyWalk_.assign(1, &object);
    while (!destroyWalk_.empty()) {
        GameObject* current = destroyWalk_.back();
        destroyWalk_.pop_back();
        current->destroyPending_ = true;
        for (GameObject* child : current->children_) destroyWalk_.push_back(child);
    }
    destroyQueue_.push_back(object.weak_from_this());
    if (!inFrame_) finishDestroys();
}

void Engine::finishDestroys() {
    // Copies destroyed here may be kept for reuse; a scene's end lets its objects go.
    const bool wasRecycling = std::exchange(recycling_, true);
    // Destroy callbacks may destroy more: run until the queue stays empty.
    while (!destroyQueue_.empty()) {
        // The two buffers trade places; a nested call (a callback outside a frame) finds the spare
        // taken and starts one of its own.
        std::vector<std::weak_ptr<GameObject>> queue = std::move(spareDestroyQueue_);
        queue.clear();
        queue.swap(destroyQueue_);
        for (const auto& weak : queue)
            if (std::shared_ptr<GameObject> object = weak.lock()) destroyNow(*object);
        queue.clear();
        if (queue.capacity() > spareDestroyQueue_.capacity()) spareDestroyQueue_ = std::move(queue);
    }
    recycling_ = wasRecycling;
}

bool Engine::keepsForReuse(const GameObject& object) const {
    if (!recycling_ || object.templateSerial_ == 0 || !object.children_.empty()) return false;
    for (const auto& component : object.components_)
        if (!component->poolMade_) return false;
    return true;
}

void Engine::destroyNow(GameObject& object) {
    std::shared_ptr<GameObject> keep = object.shared_from_this();
    object.destroyPending_ = true;
    // Copies on shared stacks, as callbacks may change the object; nested destroys push above ours
    // and take theirs off before returning, so ours stay at [first, first + count).
    const std::size_t firstChild = childStack_.size();
    childStack_.insert(childStack_.end(), object.children_.begin(), object.children_.end());
    const std::size_t childCount = childStack_.size() - firstChild;
    for (std::size_t i = 0; i < childCount; ++i) destroyNow(*childStack_[firstChild + i]);
    childStack_.resize(firstChild);
    const std::size_t first = componentStack_.size();
    componentStack_.insert(componentStack_.end(), object.components_.begin(), object.components_.end());
    const std::size_t count = componentStack_.size() - first;
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<Component> component = componentStack_[first + i];
        disableComponent(*component);
        if (component->awoken_) guard(*component, "onDestroy", [&] { component->onDestroy(); });
    }
    unregisterObject(object);
    if (object.parent_) {
        // A child is listed once: the rest of the list moves up without being read.
        auto& siblings = object.parent_->children_;
        if (auto listed = std::find(siblings.begin(), siblings.end(), &object); listed != siblings.end())
            siblings.erase(listed);
        object.parent_ = nullptr;
        object.transformChanged();
    }
    object.children_.clear();
    object.scene_->release(object);
    // Components go now, while the engine they may call in their destructors is alive.
    for (std::size_t i = 0; i < count; ++i) componentStack_[first + i]->owner_ = nullptr;
    if (keepsForReuse(object)) {
        // Kept before the lives end, so that their ends leave the storage to the pool.
        for (const auto& component : object.components_) object.kept_.emplace_back(component.get());
        copyPool().keep(std::unique_ptr<GameObject>(&object));
    }
    object.components_.clear();
    releaseComponents(first);
}

void Engine::releaseComponents(std::size_t first) {
    // In order, each out of the stack first: a destructor may destroy more.
    const std::size_t end = componentStack_.size();
    for (std::size_t i = first; i < end; ++i) {
        const std::shared_ptr<Component> released = std::move(componentStack_[i]);
    }
    componentStack_.resize(first);
}

void Engine::unregisterObject(GameObject& object) {
    if (TagList* list = tagList(object.tag_)) removeTagged(*list, object.serial_);
}

// ---- lookups -----------------------------------------------------------------------------------

void Engine::objectTagChanged(GameObject& object, const std::string& oldTag) {
    if (!oldTag.empty())
        if (TagList* list = tagList(oldTag)) removeTagged(*list, object.serial_);
    TagList* list = tagList(object.tag_);
    if (!list) list = &tagIndex_.emplace(object.tag_, TagList()).first->second;
    // Lists stay sorted by serial, so search is binary and results do not depend on when a tag was
    // set: with serials 3 and 9 present, 5 goes between them.
    auto at = std::lower_bound(list->begin(), list->end(), object.serial_,
                               [](const Tagged& tagged, std::uint64_t serial) { return tagged.serial < serial; });
    if (at != list->end() && at->serial == object.serial_)
        at->object = &object;
    else
        list->insert(at, Tagged{object.serial_, &object});
}

Engine::TagList* Engine::tagList(std::string_view tag) {
    // A frame asks for a handful of tags over and over: comparing costs less than hashing.
    for (const RecentTag& recent : recentTags_)
        if (recent.tag && *recent.tag == tag) return recent.list;
    auto found = tagIndex_.find(tag);
    if (found == tagIndex_.end()) return nullptr;
    recentTags_[nextRecentTag_] = {&found->first, &found->second};  // entries never move or go
    nextRecentTag_ = (nextRecentTag_ + 1) % recentTags_.size();
    return &found->second;
}

// A serial that is not in the list is ignored.
void Engine::removeTagged(TagList& list, std::uint64_t serial) {
    auto at = std::lower_bound(list.begin(), list.end(), serial,
                               [](const Tagged& tagged, std::uint64_t wanted) { return tagged.serial < wanted; });
    if (at != list.end() && at->serial == serial) list.erase(at);
}

// Recent answers are kept in a small ring, including null for names not found, and hold only while
// lookupEpoch_ is unchanged. Anything that could alter an answer must therefore move the epoch on.
GameObject* Engine::findByName(std::string_view name) {
    for (const FoundByName& recent : foundByName_)
        if (recent.epoch == lookupEpoch_ && recent.name == name) return recent.found;
    GameObject* found = nullptr;
    // Persistent objects win over loaded ones of the same name; loaded_ may be null here.
    for (Scene* scene : {persistent_.get(), loaded_.get()}) {
        if (!scene || found) continue;
        for (const auto& object : scene->objects())
            if (object->name() == name && object->activeInHierarchy()) {
                found = object.get();
                break;
            }
    }
    FoundByName& kept = foundByName_[nextFoundByName_];
    nextFoundByName_ = (nextFoundByName_ + 1) % foundByName_.size();
    kept.name.assign(name);
    kept.found = found;
    kept.epoch = lookupEpoch_;
    return found;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    findAllWithTag(tag, found);
    return found;
}

// Callers get a copy of the matches, so they may retag or destroy objects while walking it without
// disturbing the index.
void Engine::findAllWithTag(std::string_view tag, std::vector<GameObject*>& into) {
    into.clear();
    forEachWithTag(tag, [&](GameObject& object) { into.push_back(&object); });
}

// Returns the active object with the lowest serial, or null.
GameObject* Engine::findFirstWithTag(std::string_view tag) {
    if (const TagList* list = tagList(tag))
        for (const Tagged& tagged : *list)
            if (tagged.object->activeInHierarchy()) return tagged.object;
    return nullptr;
}

std::size_t Engine::countWithTag(std::string_view tag) {
    std::size_t count = 0;
    if (const TagList* list = tagList(tag))
        for (const Tagged& tagged : *list)
            if (tagged.object->activeInHierarchy()) ++count;
    return count;
}

// ---- scenes ------------------------------------------------------------------------------------

void Engine::activateScene(const SceneManager::Definition& definition) {
    console_.flushRepeats();  // the faults of the scene that ends are counted now
    // The old scene goes first, so that the new scene's creation callbacks find only its own
    // objects and the ones kept alive.
    if (loaded_) {
        for (GameObject* root : loaded_->rootObjects()) destroyNow(*root);
        loaded_.reset();
        lookupsChanged();
    }
    loaded_ = std::make_unique<Scene>(*this, definition.name, definition.buildIndex, Scene::Kind::Loaded);
    lookupsChanged();
    {
        CreationBatch batch(*this);
        try {
            definition.build(*loaded_);
        } catch (const std::exception& error) {
            console_.log(LogLevel::error, tag::scene,
                         "building scene '" + definition.name + "' stopped: " + error.what());
        }
    }
    scenes_.sceneLoaded.raiseGuarded(
        [&](const std::exception& error) {
            console_.log(LogLevel::error, tag::scene, std::string("scene-loaded handler stopped: ") + error.what());
        },
        *loaded_, LoadSceneMode::Single);
}

}  // namespace platform
