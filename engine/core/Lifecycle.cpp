#include "engine/core/Lifecycle.h"

#include <exception>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr std::uint32_t kPhaseBits[3] = {kFixedUpdate, kUpdate, kLateUpdate};

class Removed final : public Behaviour {
public:
    void FixedUpdate() override {}
    void Update() override {}
    void LateUpdate() override {}
};

Behaviour* RemovedEntry() {
    static Removed removed;
    return &removed;
}
}  // namespace

void Lifecycle::ReportFailure(const Behaviour& b, const char* callbackName, const std::exception& e) {
    Log::Error(b.type().name + "." + callbackName + " failed: " + e.what());
}

void Lifecycle::Activate(Behaviour& b) {
    CallAwakeAndEnable(b);
    if (b.isActiveAndEnabled()) Enable(b);
}

void Lifecycle::Deactivate(Behaviour& b) {
    if (!b.enabledCalled_) return;
    b.enabledCalled_ = false;
    Disable(b);
    if (b.type().callbacks & kOnDisable) Call(b, &Behaviour::OnDisable, "OnDisable");
}

void Lifecycle::CallOnDestroy(Behaviour& b) {
    if (b.awoken() && (b.type().callbacks & kOnDestroy)) Call(b, &Behaviour::OnDestroy, "OnDestroy");
}

void Lifecycle::CallAwakeAndEnable(Behaviour& b) {
    // Awake once per component, the first time its object is active; then OnEnable if enabled.
    if (!b.awoken_) {
        b.awoken_ = true;
        if (b.type().callbacks & kAwake) Call(b, &Behaviour::Awake, "Awake");
        if (!b.gameObject().activeInHierarchy()) return;
    }
    if (b.enabled_ && !b.enabledCalled_) {
        b.enabledCalled_ = true;
        if (b.type().callbacks & kOnEnable) Call(b, &Behaviour::OnEnable, "OnEnable");
    }
}

void Lifecycle::Enable(Behaviour& b) {
    if (!b.started_) {
        if (!b.pendingStart_) {
            b.pendingStart_ = true;
            pendingStart_.emplace_back(&b);
        }
        return;
    }
    for (int p = 0; p < 3; ++p)
        if ((b.type().callbacks & kPhaseBits[p]) && b.phaseSlot_[p] < 0) Add(static_cast<Phase>(p), b);
}

void Lifecycle::Disable(Behaviour& b) {
    for (int p = 0; p < 3; ++p)
        if (b.phaseSlot_[p] >= 0) Remove(static_cast<Phase>(p), b);
}

void Lifecycle::Forget(Behaviour& b) {
    Disable(b);
    b.pendingStart_ = false;  // its Ref in the pending list reads as absent once it is gone
}

void Lifecycle::Add(Phase phase, Behaviour& b) {
    auto& list = lists_[phase];
    if (iterating_[phase] > 0) {
        b.phaseSlot_[phase] = static_cast<std::int32_t>(list.size() + added_[phase].size());
        added_[phase].push_back(&b);
        return;
    }
    b.phaseSlot_[phase] = static_cast<std::int32_t>(list.size());
    list.push_back(&b);
}

void Lifecycle::Remove(Phase phase, Behaviour& b) {
    const auto slot = static_cast<std::size_t>(b.phaseSlot_[phase]);
    b.phaseSlot_[phase] = -1;
    auto& list = lists_[phase];
    if (slot < list.size()) {
        list[slot] = RemovedEntry();
        ++holes_[phase];
    } else {
        added_[phase][slot - list.size()] = nullptr;
    }
}

void Lifecycle::Compact(Phase phase) {
    auto& list = lists_[phase];
    auto& added = added_[phase];
    if (holes_[phase] == 0 && added.empty()) return;
    Behaviour* const removed = RemovedEntry();
    std::size_t out = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == removed) continue;
        list[i]->phaseSlot_[phase] = static_cast<std::int32_t>(out);
        list[out++] = list[i];
    }
    list.resize(out);
    for (Behaviour* b : added) {
        if (!b) continue;
        b->phaseSlot_[phase] = static_cast<std::int32_t>(list.size());
        list.push_back(b);
    }
    added.clear();
    holes_[phase] = 0;
}

void Lifecycle::RunStarts() {
    // Behaviours enabled by a Start run in this same pass, so every one has started before
    // the frame's first update.
    while (!pendingStart_.empty()) {
        starting_.swap(pendingStart_);
        for (Ref<Behaviour>& ref : starting_) {
            Behaviour* b = ref.get();
            if (!b || !b->pendingStart_) continue;
            b->pendingStart_ = false;
            if (!b->isActiveAndEnabled()) continue;  // started on its next enable
            // Destroyed before its first Start (a duplicate manager in its Awake): never starts.
            if (b->destroyRequested_ || b->gameObject().destroyRequested()) continue;
            b->started_ = true;
            if (b->type().callbacks & kStart) Call(*b, &Behaviour::Start, "Start");
            if (b->isActiveAndEnabled()) Enable(*b);
        }
        starting_.clear();
    }
}

namespace {
// One loop per callback with a direct virtual call: a call through a member pointer, a null test
// or a guessed target would each cost a good part of the dispatch itself.
#if defined(__clang__)
#define CITYDRIVE_NO_GUESSED_TARGETS
#else
#define CITYDRIVE_NO_GUESSED_TARGETS __attribute__((optimize("no-devirtualize-speculatively")))
#endif

template <int P>
CITYDRIVE_NO_GUESSED_TARGETS void Dispatch(Behaviour* const* list, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        try {
            if constexpr (P == Lifecycle::kFixed) {
                b->FixedUpdate();
            } else if constexpr (P == Lifecycle::kUpdate) {
                b->Update();
            } else {
                b->LateUpdate();
            }
        } catch (const std::exception& e) {
            static constexpr const char* kNames[3] = {"FixedUpdate", "Update", "LateUpdate"};
            Lifecycle::ReportFailure(*b, kNames[P], e);
        }
    }
}
}  // namespace

void Lifecycle::Run(Phase phase) {
    auto& list = lists_[phase];
    // A nested pass (a callback stepping the engine) sees the list as it stands.
    ++iterating_[phase];
    switch (phase) {
        case kFixed:
            Dispatch<kFixed>(list.data(), list.size());
            break;
        case kUpdate:
            Dispatch<kUpdate>(list.data(), list.size());
            break;
        case kLate:
            Dispatch<kLate>(list.data(), list.size());
            break;
    }
    --iterating_[phase];
    if (iterating_[phase] == 0) Compact(phase);
}

}  // namespace engine
