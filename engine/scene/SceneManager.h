#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/scene/Scene.h"

namespace engine {

class Engine;
class GameObject;

// An asynchronous scene load. Held back (allowSceneActivation false) it reports 0.9 and is
// never done; once allowed, the scene is switched in at the end of that frame.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
};

// Builds the objects of a scene into `scene` (the loader wakes them afterwards).
using SceneFactory = std::function<void(Scene& scene)>;

// Scenes by build index. Loads take effect at the end of the frame: the old scene's objects are
// destroyed with their callbacks, then the new ones are built and woken.
class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    void Register(int buildIndex, std::string name, SceneFactory factory);
    bool IsRegistered(int buildIndex) const { return factories_.contains(buildIndex); }

    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    Scene& activeScene() { return *active_; }
    // Where a new root object goes: the scene being built during a load, else the active one.
    Scene& sceneForNewObjects() { return building_ ? *building_ : *active_; }
    int activeBuildIndex() const { return active_->buildIndex(); }
    // Scenes switched to so far: a reload of the same scene counts too, so a holder of references
    // into the scene knows when to look again.
    std::uint64_t loadCount() const { return loadCount_; }
    Scene& persistentScene() { return *persistent_; }
    // Loaded scenes in search order: the active one, then the surviving objects.
    template <class F>
    void ForEachScene(F&& f) {
        f(*active_);
        f(*persistent_);
    }

    void DontDestroyOnLoad(GameObject& object);

    // Called by the engine at the end of a frame.
    void RunPendingLoads();

private:
    struct Entry {
        std::string name;
        SceneFactory factory;
    };
    struct Pending {
        int buildIndex;
        std::shared_ptr<AsyncOperation> operation;  // empty for LoadScene
    };
    bool Switch(int buildIndex);

    Engine& engine_;
    std::map<int, Entry> factories_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<Pending> pending_;
    Scene* building_ = nullptr;
    std::uint64_t loadCount_ = 0;
};

// Shortcuts for game code: the current engine's scenes.
SceneManager& Scenes();
void DontDestroyOnLoad(GameObject& object);

}  // namespace engine
