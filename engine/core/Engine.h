#pragma once

#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/FindMemo.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"

namespace engine {

class GameObject;
class Object;
class SceneManager;
class TemplateLibrary;

// One running game: its clocks, lifecycle lists, routines, scenes and systems. The frame order is
// fixed (see Frame). The engine constructed last is the current one until it is destroyed, so a
// test makes a fresh engine and game code reaches it through the static facades (Time, scenes).
class Engine {
public:
    static constexpr double kDefaultFrameDelta = 1.0 / 60.0;  // seconds

    Engine() : Engine(PlatformOptions{}) {}
    explicit Engine(const PlatformOptions& platform);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    // One frame: clocks, Start, fixed steps (FixedUpdate, systems' steps), Update, systems'
    // updates, routines and delayed calls, LateUpdate, end-of-frame routines, then destroys and
    // scene loads.
    void Frame(double realDelta);
    // Frames of `frameDelta` real seconds until `seconds` of real time have passed.
    void RunFor(double seconds, double frameDelta = kDefaultFrameDelta);
    void RunFrames(int frames, double frameDelta = kDefaultFrameDelta);

    TimeState& time() { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    Lifecycle& lifecycle() { return lifecycle_; }
    SceneManager& scenes() { return *scenes_; }
    // The remembered answers of GameObject::FindWithTag.
    FindMemo& tagFinds() { return tagFinds_; }
    TemplateLibrary& templates() { return *templates_; }
    Platform& platform() { return *platform_; }

    // Destroyed at the end of the frame: OnDisable, OnDestroy, then every Ref to it is absent.
    void Destroy(Object& object);
    void Destroy(Object& object, double delaySeconds);
    bool buildingScene() const { return buildingScene_; }

    template <class S, class... Args>
    S& GetOrCreateSystem(Args&&... args) {
        // Systems are looked up on per-frame paths (the player's input, the physics world): a
        // slot per type remembers what the search found.
        const std::size_t slot = SystemSlot<S>();
        if (slot < systemsBySlot_.size() && systemsBySlot_[slot])
            return *static_cast<S*>(systemsBySlot_[slot]);
        S* found = nullptr;
        for (auto& s : systems_)
            if ((found = dynamic_cast<S*>(s.get()))) break;
        if (!found) {
            systems_.push_back(std::make_unique<S>(std::forward<Args>(args)...));
            found = static_cast<S*>(systems_.back().get());
            fixedSteppers_.push_back(found);
            updaters_.push_back(found);
        }
        if (slot >= systemsBySlot_.size()) systemsBySlot_.resize(slot + 1, nullptr);
        systemsBySlot_[slot] = found;
        return *found;
    }
    template <class S>
    S* FindSystem() const {
        for (auto& s : systems_)
            if (auto* typed = dynamic_cast<S*>(s.get())) return typed;
        return nullptr;
    }

    // Tells every behaviour that overrides OnApplicationPause.
    void BroadcastApplicationPause(bool paused);

private:
    friend class SceneManager;
    static std::size_t NextSystemSlot() {
        static std::size_t next = 0;
        return next++;
    }
    template <class S>
    static std::size_t SystemSlot() {
        static const std::size_t slot = NextSystemSlot();
        return slot;
    }

    void FrameSteps(double realDelta);
    void RunPendingDestroys();
    void DestroyNow(Object& object);
    // OnDisable, OnDestroy, then the objects are freed and their Refs read as absent.
    void DestroyObjectTree(std::unique_ptr<GameObject> owned);

    // The platform outlives everything else here: scenes save settings while they are torn down.
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<Platform::Scope> platformScope_;
    Subscription pauseBroadcast_;
    TimeState time_;
    Scheduler scheduler_;
    Lifecycle lifecycle_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<TemplateLibrary> templates_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    FindMemo tagFinds_;
    std::vector<EngineSystem*> systemsBySlot_;  // by SystemSlot<S>(): what GetOrCreateSystem<S> found
    // The systems still called each fixed step and each frame, in the order they were made; one
    // leaves its list after its first call turns out to be the empty one.
    std::vector<EngineSystem*> fixedSteppers_, updaters_;
    struct PendingDestroy {
        Ref<Object> target;
        double when;  // scaled time; 0 for the end of this frame
    };
    std::vector<PendingDestroy> pendingDestroys_, destroying_;
    bool buildingScene_ = false;
    Engine* previous_ = nullptr;
};

// Shortcuts for game code.
void Destroy(Object& object);
void Destroy(Object& object, double delaySeconds);
template <class T>
void Destroy(const Ref<T>& ref) {
    if (T* t = ref.get()) Destroy(*t);
}

}  // namespace engine
