#include "game/vehicle/BreakableManager.h"

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/BreakableObject.h"

namespace game {

void BreakableManager::BreakablePrefab::Reflect(engine::Reflector<BreakablePrefab>& r) {
    r.Field("type", &BreakablePrefab::type).Field("prefab", &BreakablePrefab::prefab);
}

void BreakableManager::Reflect(engine::Reflector<BreakableManager>& r) {
    // The dictionary is rebuilt from the list at every wake, so content never writes it.
    r.Field("prefabs", &BreakableManager::prefabs)
        .Field("currentActiveObject", &BreakableManager::currentActiveObject)
        .Field("lastStaticObject", &BreakableManager::lastStaticObject);
}

void BreakableManager::Awake() {
    Instance = this;
    prefabDictionary.clear();
    for (const BreakablePrefab& entry : prefabs) {
        if (engine::GameObject* copy = entry.prefab.get()) copy->SetActive(false);
        // A kind listed twice ends the list there: it and everything after it stay unregistered,
        // although the repeated entry's copy has already been hidden. A kind listed with no copy
        // still counts as listed; it simply never breaks.
        if (!prefabDictionary.emplace(entry.type, entry.prefab).second) return;
    }
}

void BreakableManager::HandleBreak(BreakableObject* staticObj) {
    if (BreakableObject* previous = lastStaticObject.get()) previous->gameObject().SetActive(true);
    if (engine::GameObject* shown = currentActiveObject.get()) shown->SetActive(false);
    if (!staticObj) return;

    const auto found = prefabDictionary.find(staticObj->objectType);
    engine::GameObject* copy = found == prefabDictionary.end() ? nullptr : found->second.get();
    if (!copy) return;

    const engine::Transform& from = staticObj->transform();
    copy->transform().SetPositionAndRotation(from.position(), from.rotation());
    copy->SetActive(true);
    // A copy without a body is a setup fault of the scene: it is still shown, just not pushed.
    if (auto* body = copy->GetComponent<engine::Rigidbody>()) {
        body->SetVelocity(engine::Vector3::zero());
        body->SetAngularVelocity(engine::Vector3::zero());
        body->AddForce(kBreakImpulse, engine::ForceMode::Impulse);
    }
    staticObj->gameObject().SetActive(false);
    currentActiveObject = copy;
    lastStaticObject = staticObj;
}

}  // namespace game
