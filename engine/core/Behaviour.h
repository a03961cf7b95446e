#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
struct Collision;

// A component that the engine calls back. Override only what is needed: the engine keeps a list
// per callback and calls a component only in the lists of the callbacks its type overrides.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    // Disabling calls OnDisable and stops the frame callbacks, but running routines go on.
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Runs the routine at once up to its first wait; it belongs to this behaviour and stops when
    // this behaviour's object is deactivated or destroyed.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Delayed and repeating calls of an operation by name, on game time. They go on while the
    // behaviour is disabled or its object inactive, and end when it is destroyed.
    template <class T>
    void Invoke(void (T::*method)(), std::string_view name, double delay) {
        InvokeMethod(static_cast<void (Component::*)()>(method), name, delay, -1);
    }
    template <class T>
    void InvokeRepeating(void (T::*method)(), std::string_view name, double delay, double repeatRate) {
        InvokeMethod(static_cast<void (Component::*)()>(method), name, delay, repeatRate);
    }
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

protected:
    Behaviour() = default;

private:
    friend class GameObject;
    friend class Engine;
    friend class Lifecycle;
    friend class Scheduler;
    friend class Instantiator;
    void InvokeMethod(void (Component::*method)(), std::string_view name, double delay, double repeatRate);

    bool enabled_ = true;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable has run and OnDisable not since
    bool pendingStart_ = false;
    std::uint32_t taskHead_ = 0;                // the scheduler's list of this behaviour's routines and calls
    std::int32_t phaseSlot_[3] = {-1, -1, -1};  // index in the fixed, update and late lists
};

}  // namespace engine

namespace engine::detail {

template <class T>
std::uint32_t CallbacksOf() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return 0;
    } else {
        // A type overrides a callback when T::X no longer names Behaviour's own member.
        std::uint32_t m = 0;
        using V = void (Behaviour::*)();
        if (!std::is_same_v<decltype(&T::Awake), V>) m |= kAwake;
        if (!std::is_same_v<decltype(&T::OnEnable), V>) m |= kOnEnable;
        if (!std::is_same_v<decltype(&T::Start), V>) m |= kStart;
        if (!std::is_same_v<decltype(&T::FixedUpdate), V>) m |= kFixedUpdate;
        if (!std::is_same_v<decltype(&T::Update), V>) m |= kUpdate;
        if (!std::is_same_v<decltype(&T::LateUpdate), V>) m |= kLateUpdate;
        if (!std::is_same_v<decltype(&T::OnDisable), V>) m |= kOnDisable;
        if (!std::is_same_v<decltype(&T::OnDestroy), V>) m |= kOnDestroy;
        if (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Behaviour::*)(Collider&)>)
            m |= kOnTriggerEnter;
        if (!std::is_same_v<decltype(&T::OnTriggerExit), void (Behaviour::*)(Collider&)>) m |= kOnTriggerExit;
        if (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Behaviour::*)(const Collision&)>)
            m |= kOnCollisionEnter;
        if (!std::is_same_v<decltype(&T::OnApplicationPause), void (Behaviour::*)(bool)>)
            m |= kOnApplicationPause;
        return m;
    }
}

}  // namespace engine::detail
