#include "game/vehicle/BreakableManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/BreakableObject.h"

namespace game {

namespace {

std::string_view NameOf(BreakableType type) {
    const auto i = static_cast<std::size_t>(type);
    const auto& names = engine::EnumNames<BreakableType>::names;
    return i < names.size() ? names[i] : std::string_view("unknown");
}

}  // namespace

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
        engine::GameObject* copy = entry.prefab.get();
        if (!copy) {
            engine::Log::Error("BreakableManager: the loose copy for " + std::string(NameOf(entry.type)) +
                               " is missing; that kind will not break");
            continue;
        }
        copy->SetActive(false);
        // A kind listed twice ends the list there: it and everything after it stay unregistered.
        if (!prefabDictionary.emplace(entry.type, entry.prefab).second) {
            engine::Log::Error("BreakableManager: " + std::string(NameOf(entry.type)) +
                               " is listed twice in prefabs; it and the entries after it are not registered");
            return;
        }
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
    if (auto* body = copy->GetComponent<engine::Rigidbody>()) {
        body->SetVelocity(engine::Vector3::zero());
        body->SetAngularVelocity(engine::Vector3::zero());
        body->AddForce(kBreakImpulse, engine::ForceMode::Impulse);
    } else {
        engine::Log::Error("BreakableManager: the loose copy \"" + copy->name + "\" has no Rigidbody");
    }
    staticObj->gameObject().SetActive(false);
    currentActiveObject = copy;
    lastStaticObject = staticObj;
}

}  // namespace game
