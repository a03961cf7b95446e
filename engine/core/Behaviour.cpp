/*
 * Connects a component to the current engine: its enabled flag drives the lifecycle, and its
 * coroutines and delayed calls go to the scheduler. The component passes itself along as the
 * owner, which lets StopAllCoroutines and CancelInvoke name whose work to end.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Behaviour::~Behaviour() = default;

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject().activeInHierarchy();
}

void Behaviour::SetEnabled(bool value) {
    // Setting the same value again stops here, so the lifecycle is not told twice.
    if (enabled_ == value) return;
    enabled_ = value;
    // For an inactive object or a component not yet awoken, only the flag changes.
    if (!gameObject().activeInHierarchy() || !awoken()) return;
    Lifecycle& lifecycle = Engine::Current().lifecycle();
    if (value) {
        lifecycle.Activate(*this);
    } else {
        lifecycle.Deactivate(*this);
    }
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    if (!gameObject().activeInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the game object '" + gameObject().name +
                   "' is inactive!");
        // The routine is dropped without being started, and the caller gets a default handle.
        return {};
    }
    return Engine::Current().scheduler().Start(*this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle handle) {
    Engine::Current().scheduler().Stop(handle);
}

void Behaviour::StopAllCoroutines() {
    Engine::Current().scheduler().StopAll(*this);
}

void Behaviour::InvokeMethod(void (Component::*method)(), std::string_view name, double delay,
                             double repeatRate) {
    Engine::Current().scheduler().Invoke(*this, method, name, delay, repeatRate);
}

void Behaviour::CancelInvoke(std::string_view name) {
    Engine::Current().scheduler().CancelInvoke(*this, name);
}

void Behaviour::CancelInvoke() {
    Engine::Current().scheduler().CancelInvoke(*this, {});
}

bool Behaviour::IsInvoking(std::string_view name) const {
    return Engine::Current().scheduler().IsInvoking(*this, name);
}

}  // namespace engine
