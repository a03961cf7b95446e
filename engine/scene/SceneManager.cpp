#include "engine/scene/SceneManager.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kNoBuildIndex = -1;
}

SceneManager::SceneManager(Engine& engine)
    : engine_(engine),
      active_(std::make_unique<Scene>("Untitled", kNoBuildIndex)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", kNoBuildIndex)) {}

SceneManager::~SceneManager() {
    for (Scene* s : {active_.get(), persistent_.get()}) {
        while (!s->roots_.empty()) {
            std::unique_ptr<GameObject> root = std::move(s->roots_.back());
            s->roots_.pop_back();
            engine_.DestroyObjectTree(std::move(root));
        }
    }
}

void SceneManager::Register(int buildIndex, std::string name, SceneFactory factory) {
    factories_[buildIndex] = Entry{std::move(name), std::move(factory)};
}

void SceneManager::LoadScene(int buildIndex) {
    if (!IsRegistered(buildIndex)) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
        return;
    }
    pending_.push_back({buildIndex, nullptr});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    if (!IsRegistered(buildIndex)) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
        return op;
    }
    pending_.push_back({buildIndex, op});
    return op;
}

void SceneManager::RunPendingLoads() {
    // Only the first due load of a frame is switched in; a later one waits for the next frame end.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        Pending p = pending_[i];
        if (p.operation) {
            if (p.operation->progress < 0.9f) p.operation->progress = 0.9f;
            if (!p.operation->allowSceneActivation) continue;
        }
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        if (Switch(p.buildIndex) && p.operation) {
            p.operation->progress = 1.0f;
            p.operation->isDone = true;
        }
        return;
    }
}

bool SceneManager::Switch(int buildIndex) {
    const Entry& entry = factories_.at(buildIndex);
    auto next = std::make_unique<Scene>(entry.name, buildIndex);

    // Build the new scene without waking anything; a broken scene leaves the current one running.
    engine_.buildingScene_ = true;
    building_ = next.get();
    try {
        entry.factory(*next);
    } catch (const std::exception& e) {
        engine_.buildingScene_ = false;
        building_ = nullptr;
        Log::Error("Scene " + entry.name + " could not be loaded: " + e.what());
        while (!next->roots_.empty()) next->roots_.pop_back();
        return false;
    }
    engine_.buildingScene_ = false;
    building_ = nullptr;

    std::unique_ptr<Scene> old = std::move(active_);
    active_ = std::move(next);
    ++loadCount_;
    while (!old->roots_.empty()) {
        std::unique_ptr<GameObject> root = std::move(old->roots_.back());
        old->roots_.pop_back();
        engine_.DestroyObjectTree(std::move(root));
    }
    // Every object of the scene is active before the first Awake, and all wake before any starts.
    // Objects that the build moved to the surviving scene wake with the rest.
    for (Scene* s : {active_.get(), persistent_.get()})
        for (auto& root : s->roots_) root->UpdateActiveFlags();
    // The roots are listed first: a root that moves itself out of the scene (or under another
    // object) while waking must not shift its neighbours out of the walk.
    auto& walk = engine_.lifecycle().walk();
    const std::size_t begin = walk.size();
    for (Scene* s : {active_.get(), persistent_.get()})
        for (auto& root : s->roots_) walk.emplace_back(root.get());
    const std::size_t end = walk.size();
    for (std::size_t i = begin; i < end; ++i) {
        GameObject* root = walk[i].get();
        if (root && !root->parent()) root->RunActivationCallbacks();
    }
    walk.resize(begin);
    return true;
}

void SceneManager::DontDestroyOnLoad(GameObject& object) {
    if (object.parent()) {
        Log::Info("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    Scene* from = object.scene();
    if (!from || from == persistent_.get()) return;
    std::unique_ptr<GameObject> owned = object.DetachFromOwner();
    if (!owned) return;
    owned->SetSceneRecursive(persistent_.get());
    persistent_->roots_.push_back(std::move(owned));
}

SceneManager& Scenes() {
    return Engine::Current().scenes();
}

void DontDestroyOnLoad(GameObject& object) {
    Engine::Current().scenes().DontDestroyOnLoad(object);
}

}  // namespace engine
