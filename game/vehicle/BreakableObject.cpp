/*
 * Passes this prop to the manager when the player's car enters its trigger; without a manager
 * nothing happens.
 */
#include "game/vehicle/BreakableObject.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/vehicle/BreakableManager.h"
#include "packages/vehicle/VehicleController.h"

namespace game {

void BreakableObject::Reflect(engine::Reflector<BreakableObject>& r) {
    r.Field("objectType", &BreakableObject::objectType);
}

void BreakableObject::OnTriggerEnter(engine::Collider& other) {
    const engine::GameObject& hitter = other.gameObject();
    // The tag and the controller are looked for on the entering collider's own object, so both
    // must be there.
    if (!hitter.CompareTag(kPlayerTag) || !hitter.GetComponent<packages::vehicle::VehicleController>())
        return;
    if (BreakableManager* manager = BreakableManager::Instance.get()) manager->HandleBreak(this);
}

}  // namespace game
