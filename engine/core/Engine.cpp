/*
 * Runs one game from construction to teardown. Frame makes this engine current, advances the
 * clocks and then calls the lifecycle lists, the systems and the scheduler in a fixed order.
 * Destroy only queues a request, and the queue is worked off near the end of the frame, so a
 * callback can destroy its own object and still return into it. Callbacks come first, then removal
 * from the scheduler and lifecycle, then the memory is freed.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateLibrary.h"

namespace engine {

namespace {
Engine* current = nullptr;
}

Engine::Engine(const PlatformOptions& platform)
    : platform_(std::make_unique<Platform>(platform)),
      platformScope_(std::make_unique<Platform::Scope>(*platform_)),
      previous_(current) {
    current = this;
    pauseBroadcast_ =
        platform_->application.OnPause([this](bool paused) { BroadcastApplicationPause(paused); });
    scenes_ = std::make_unique<SceneManager>(*this);
    templates_ = std::make_unique<TemplateLibrary>();
}

Engine::~Engine() {
    // Scenes go first, with their callbacks, while systems and the scheduler still exist.
    pauseBroadcast_.Reset();
    scenes_.reset();
    templates_.reset();
    // These three lists hold plain pointers into systems_, so they are emptied before the systems
    // themselves are freed.
    systemsBySlot_.clear();
    fixedSteppers_.clear();
    updaters_.clear();
    systems_.clear();
    // The quit request saved the settings while the game still ran; what the teardown wrote
    // (a component saving in its OnDisable) is saved here, last.
    if (platform_->application.quitRequested()) platform_->settings.Save();
    // Engines nest like a stack: destroyed in reverse order of construction, each puts back the
    // one before it.
    current = previous_;
}

Engine& Engine::Current() {
    if (!current) throw std::logic_error("no engine is running");
    return *current;
}

Engine* Engine::CurrentOrNull() {
    return current;
}

void Engine::Frame(double realDelta) {
    // A test or benchmark may hold several engines; the one stepping is the current one.
    struct MakeCurrent {
        Engine* outer;
        explicit MakeCurrent(Engine* e) : outer(current) { current = e; }
        ~MakeCurrent() { current = outer; }
    } scope(this);
    Platform::Scope platform(*platform_);
    FrameSteps(realDelta < 0 ? 0 : realDelta);
}

void Engine::FrameSteps(double realDelta) {
    TimeState& t = time_;
    ++t.frameCount;
    t.unscaledDeltaTime = static_cast<float>(realDelta);
    t.realtime += realDelta;
    t.unscaledTime += realDelta;
    // The cap and the scale touch game time only. With a real delta of 2 s, a cap of 0.1 and a
    // scale of 0.5, deltaTime is 0.05 while unscaledTime moves by the full 2.
    const double capped = std::min(realDelta, static_cast<double>(t.maximumDeltaTime));
    t.deltaTime = static_cast<float>(capped * t.timeScale);
    t.time += t.deltaTime;
    scheduler_.BeginFrame(t.time, t.realtime);

    lifecycle_.RunStarts();

    // Fixed steps; the step length is read again before each one, since a step may change it.
    t.fixedAccumulator += t.deltaTime;
    // With steps of 0.02 and 0.05 in the accumulator, two steps run and about 0.01 stays for the
    // next frame. The 1e-9 lets a step run when rounding leaves the sum just short, and a step
    // length of zero or less ends the loop.
    while (t.fixedDeltaTime > 0 && t.fixedAccumulator + 1e-9 >= t.fixedDeltaTime) {
        const float step = t.fixedDeltaTime;
        t.fixedAccumulator -= step;
        t.fixedTime += step;
        ++t.fixedStepCount;
        t.inFixedTimeStep = true;
        lifecycle_.Run(Lifecycle::kFixed);
        // By index: a system may make another while it steps.
        for (std::size_t i = 0; i < fixedSteppers_.size(); ++i) fixedSteppers_[i]->FixedStep(step);
        std::erase_if(fixedSteppers_, [](const EngineSystem* s) { return !s->stepsFixed_; });
        t.inFixedTimeStep = false;
    }

    lifecycle_.Run(Lifecycle::kUpdate);
    for (std::size_t i = 0; i < updaters_.size(); ++i) updaters_[i]->Update(t.unscaledDeltaTime);
    std::erase_if(updaters_, [](const EngineSystem* s) { return !s->updates_; });
    scheduler_.ResumeAfterUpdate();
    lifecycle_.Run(Lifecycle::kLate);
    scheduler_.ResumeAtEndOfFrame();
    RunPendingDestroys();
    scenes_->RunPendingLoads();
    // What the new scene destroyed while waking goes now, before anything of it starts.
    RunPendingDestroys();
}

void Engine::RunFor(double seconds, double frameDelta) {
    // The 1e-9 keeps a rounding shortfall from costing an extra frame: one second at 1/60 is 60
    // frames. frameDelta must be above zero, as only the advance of realtime ends the loop.
    const double end = time_.realtime + seconds - 1e-9;
    while (time_.realtime < end) Frame(frameDelta);
}

void Engine::RunFrames(int frames, double frameDelta) {
    for (int i = 0; i < frames; ++i) Frame(frameDelta);
}

void Engine::Destroy(Object& object) {
    if (auto* o = dynamic_cast<GameObject*>(&object)) {
        o->destroyRequested_ = true;
    } else if (auto* c = dynamic_cast<Component*>(&object)) {
        c->destroyRequested_ = true;
    }
    // A time of 0 is already past, so the next pass takes it. Asking twice frees the object once:
    // the second entry's Ref then reads as absent.
    pendingDestroys_.push_back({Ref<Object>(&object), 0});
}

void Engine::Destroy(Object& object, double delaySeconds) {
    // No delay is the plain destroy, so an object destroyed before its first Start never starts.
    if (!(delaySeconds > 0)) return Destroy(object);
    pendingDestroys_.push_back({Ref<Object>(&object), time_.time + delaySeconds});
}

void Engine::RunPendingDestroys() {
    if (pendingDestroys_.empty()) return;
    // The swap leaves pendingDestroys_ free to grow: a Destroy called from OnDisable or OnDestroy
    // lands there for a later pass, and the list being walked does not change under the loop.
    destroying_.swap(pendingDestroys_);
    for (PendingDestroy& p : destroying_) {
        if (p.when > time_.time) {
            pendingDestroys_.push_back(p);
            continue;
        }
        if (Object* o = p.target.get()) DestroyNow(*o);
    }
    destroying_.clear();
}

namespace {
void CallDestroyCallbacks(GameObject& o) {
    for (auto& c : o.components())
        if (Behaviour* b = c->AsBehaviour()) Lifecycle::CallOnDestroy(*b);
    for (auto& child : o.children()) CallDestroyCallbacks(*child);
}

void ForgetBehaviours(GameObject& o, Engine& engine) {
    for (auto& c : o.components()) {
        if (Behaviour* b = c->AsBehaviour()) {
            engine.scheduler().Forget(*b);
            engine.lifecycle().Forget(*b);
        }
    }
    for (auto& child : o.children()) ForgetBehaviours(*child, engine);
}
}  // namespace

// Callbacks run while the whole tree still exists, so OnDestroy can reach children and sibling
// components. ForgetBehaviours comes after them, which also drops routines a callback has just
// started, and before the reset, so that neither scheduler nor lifecycle is left with a pointer to
// freed memory.
void Engine::DestroyObjectTree(std::unique_ptr<GameObject> owned) {
    GameObject& o = *owned;
    o.destroyPending_ = true;
    o.RefreshActive();  // OnDisable on everything that was enabled
    CallDestroyCallbacks(o);
    ForgetBehaviours(o, *this);
    owned.reset();
}

void Engine::DestroyNow(Object& object) {
    if (auto* o = dynamic_cast<GameObject*>(&object)) {
        std::unique_ptr<GameObject> owned = o->DetachFromOwner();
        if (!owned) {
            Log::Error("Destroy: " + o->name + " is a template or not owned by a scene; left alone");
            return;
        }
        DestroyObjectTree(std::move(owned));
        return;
    }
    if (auto* c = dynamic_cast<Component*>(&object)) {
        GameObject& owner = c->gameObject();
        if (c == static_cast<Component*>(&owner.transform())) {
            Log::Error("Destroy: the Transform of " + owner.name + " cannot be removed; destroy the object");
            return;
        }
        if (Behaviour* b = c->AsBehaviour()) {
            lifecycle_.Deactivate(*b);
            Lifecycle::CallOnDestroy(*b);
            scheduler_.Forget(*b);
            lifecycle_.Forget(*b);
        }
        auto& list = owner.components_;
        // Searched only now, because the callbacks above may have changed the list. Erasing the
        // entry frees the component, so c must not be used afterwards.
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
        if (it != list.end()) list.erase(it);
        return;
    }
    Log::Error("Destroy: only objects and components can be destroyed");
}

void Engine::BroadcastApplicationPause(bool paused) {
    // Collected first: a handler may change the scene while the others are told.
    std::vector<Ref<Behaviour>> targets;
    ForEachGameObject([&](GameObject& o) {
        for (auto& c : o.components())
            if (c->type().callbacks & kOnApplicationPause)
                targets.emplace_back(static_cast<Behaviour*>(c.get()));
        return true;
    });
    for (auto& ref : targets) {
        // An earlier handler may have destroyed or disabled this one, so each target is checked
        // again just before its call.
        if (Behaviour* b = ref.get(); b && b->isActiveAndEnabled())
            Lifecycle::Guard(*b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); });
    }
}

void Destroy(Object& object) {
    Engine::Current().Destroy(object);
}
void Destroy(Object& object, double delaySeconds) {
    Engine::Current().Destroy(object, delaySeconds);
}

}  // namespace engine
