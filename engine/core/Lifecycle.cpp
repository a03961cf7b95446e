#include "engine/core/Lifecycle.h"

#include <exception>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr std::uint32_t kPhaseBits[3] = {kFixedUpdate, kUpdate, kLateUpdate};
}

void Lifecycle::Call(Behaviour& b, void (Behaviour::*callback)(), const char* callbackName) {
    try {
        (b.*callback)();
    } catch (const std::exception& e) {
        Log::Error(std::string(b.type().name) + "." + callbackName + " failed: " + e.what());
    }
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
    b.phaseSlot_[phase] = static_cast<std::int32_t>(lists_[phase].size());
    lists_[phase].push_back(&b);
}

void Lifecycle::Remove(Phase phase, Behaviour& b) {
    const auto slot = b.phaseSlot_[phase];
    b.phaseSlot_[phase] = -1;
    // Leave a hole; the list closes up after its next pass, keeping the order of the rest.
    lists_[phase][slot] = nullptr;
    ++holes_[phase];
}

void Lifecycle::Compact(Phase phase) {
    if (holes_[phase] == 0) return;
    auto& list = lists_[phase];
    std::size_t out = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        list[i]->phaseSlot_[phase] = static_cast<std::int32_t>(out);
        list[out++] = list[i];
    }
    list.resize(out);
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
            b->started_ = true;
            if (b->type().callbacks & kStart) Call(*b, &Behaviour::Start, "Start");
            if (b->isActiveAndEnabled()) Enable(*b);
        }
        starting_.clear();
    }
}

void Lifecycle::Run(Phase phase) {
    static constexpr void (Behaviour::*kCallbacks[3])() = {&Behaviour::FixedUpdate, &Behaviour::Update,
                                                           &Behaviour::LateUpdate};
    static constexpr const char* kNames[3] = {"FixedUpdate", "Update", "LateUpdate"};
    auto& list = lists_[phase];
    const auto callback = kCallbacks[phase];
    ++iterating_[phase];
    // Behaviours added during the pass wait for the next one.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (Behaviour* b = list[i]) {
            try {
                (b->*callback)();
            } catch (const std::exception& e) {
                Log::Error(std::string(b->type().name) + "." + kNames[phase] + " failed: " + e.what());
            }
        }
    }
    --iterating_[phase];
    if (iterating_[phase] == 0) Compact(phase);
}

}  // namespace engine
