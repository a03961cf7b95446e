/*
 * Runs the player's race car extras. Start takes the vehicle controller from the same object, and
 * Update turns its state into lights and shadow each frame. Trigger entries advance a checkpoint
 * count, which indexes the list held by the race mode handler to choose the volume to show next.
 */
#include "game/gameplay/RacingCarManager.h"

#include <limits>

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/RacingModeHandler.h"
#include "packages/vehicle/VehicleController.h"

namespace game {

void RacingCarManager::Reflect(engine::Reflector<RacingCarManager>& r) {
    r.Field("carController", &RacingCarManager::carController)
        .Field("checkPointIndex", &RacingCarManager::checkPointIndex)
        .Field("carShadow", &RacingCarManager::carShadow)
        .Field("reverseLight", &RacingCarManager::reverseLight)
        .Field("brakeLights", &RacingCarManager::brakeLights);
}

void RacingCarManager::Awake() {
    if (!Instance) Instance = this;
}

void RacingCarManager::Start() {
    carController = GetComponent<packages::vehicle::VehicleController>();
    // Enables the renderer once; from then on Update shows or hides the shadow by switching its
    // whole object with ground contact.
    if (carShadow)
        if (auto* shadow = carShadow->GetComponent<engine::MeshRenderer>()) shadow->SetEnabled(true);
}

void RacingCarManager::Update() {
    const packages::vehicle::VehicleController* car = carController.get();
    if (!car) return;
    if (brakeLights)
        brakeLights->SetActive(car->brakeInput() >= kLightsOnInput ||
                               car->handbrakeInput() >= kLightsOnInput);
    if (reverseLight) reverseLight->SetActive(car->direction() == -1);
    if (carShadow) carShadow->SetActive(car->groundContact());
}

void RacingCarManager::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& passed = other.gameObject();
    if (!passed.CompareTag(kCheckPointTag)) return;
    // The scene may set the count anywhere in its range: it never steps past the largest, and a
    // count before the first entry shows nothing.
    if (checkPointIndex < std::numeric_limits<std::int32_t>::max()) ++checkPointIndex;
    // The passed volume goes dark before the next is shown. With four checkpoints, passing the
    // first makes the count 1 and shows entry 1; passing the fourth makes it 4, which is outside
    // the list, so nothing more appears.
    passed.SetActive(false);
    if (RacingModeHandler* handler = RacingModeHandler::instance.get()) {
        const auto& checkpoints = handler->racingCheckpoints;
        if (checkPointIndex >= 0 && checkPointIndex < static_cast<std::int32_t>(checkpoints.size()))
            if (engine::GameObject* next = checkpoints[static_cast<std::size_t>(checkPointIndex)].get())
                next->SetActive(true);
    }
    // Flashes on every checkpoint, including the last one and when no handler exists.
    if (GameManager* manager = GameManager::Instance.get()) StartCoroutine(manager->Flash());
}

}  // namespace game
