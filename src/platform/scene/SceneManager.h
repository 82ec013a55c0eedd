// Scenes by name and build index, loaded in place of the loaded scene. A scene is defined by a
// function that builds its objects (the content an editor would hold). The loaded notification
// runs after the new scene's objects are created and before any of its components starts.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hook/Hook.h"
#include "platform/scene/AsyncOperation.h"

namespace platform {

class SceneHost;
class Scene;

enum class LoadSceneMode { Single };

class SceneManager {
public:
    struct Definition {
        std::string name;
        int buildIndex = 0;
        std::function<void(Scene&)> build;
    };

    explicit SceneManager(SceneHost& host) : host_(host) {}

    // Build settings: scenes get build indices in the order they are added.
    void addScene(std::string name, std::function<void(Scene&)> build);
    const Definition* definition(std::string_view name) const;
    const Definition* definition(int buildIndex) const;
    int sceneCount() const { return static_cast<int>(definitions_.size()); }

    // Loads at the end of the current frame (at once when called between frames). False (and a
    // console line) when no scene has that name or index.
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    // Loads over the next few frames; null (and a console line) for an unknown name.
    std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);

    Scene* activeScene() const;

    // Raised with the newly loaded scene.
    Hook<Scene&, LoadSceneMode> sceneLoaded;

    // Engine side: progress of asynchronous loads and pending activations, between frames.
    void step(float deltaSeconds);
    bool hasPending() const { return !pending_.empty(); }
    // An asynchronous load takes this many frames to reach 0.9, one even step a frame, and
    // activates in the frame after: the progress is shown, and no time is waited that the build
    // of a scene does not need (it is done in the activation).
    static constexpr int kProgressSteps = 4;

private:
    struct Pending {
        const Definition* definition;
        std::shared_ptr<AsyncOperation> operation;  // null for a plain load
    };
    bool request(const Definition* definition, std::shared_ptr<AsyncOperation> operation);

    SceneHost& host_;
    std::vector<Definition> definitions_;
    std::deque<Pending> pending_;
};

}  // namespace platform
