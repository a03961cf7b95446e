/*
 * Switches the player between walking and driving by turning one set of camera, canvas, character
 * and car control on and the other off. ActivateTPSMode and ActivateCarMode mirror each other, and
 * both record the result in isCarOn, which SwitchController and the mission starters read to
 * decide whether a change is needed. While driving, the hidden character is attached to the car,
 * so that leaving it puts the character where the car has got to.
 */
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/PlayerCarManager.h"
#include "packages/vehicle/VehicleController.h"

namespace game {

namespace {
// This gives 50 steps per second of game time, against 200 with kInCarStep.
constexpr float kOnFootStep = 0.02f;  // seconds per physics step

void SetCamera(const engine::Ref<engine::Camera>& camera, bool on) {
    if (camera) camera->SetEnabled(on);
}

// The character rides along inside the car: kinematic and without a collider.
void SetCharacterPhysics(engine::GameObject& character, bool riding) {
    // A kinematic body ignores forces and gravity, so it follows the car it is parented to instead
    // of falling away from it.
    if (auto* body = character.GetComponent<engine::Rigidbody>()) body->isKinematic = riding;
    if (auto* collider = character.GetComponent<engine::Collider>()) collider->SetEnabled(!riding);
}
}  // namespace

void GameManager::ActivateTPSMode() {
    isCarOn = false;
    engine::Time::SetFixedDeltaTime(kOnFootStep);
    if (rccCanvas) rccCanvas->SetActive(false);
    SetCamera(rccCamera, false);
    if (engine::GameObject* character = tpsPlayer.get()) {
        character->SetActive(true);
        SetCharacterPhysics(*character, false);
    }
    if (tpsCanvas) tpsCanvas->SetActive(true);
    SetCamera(tpsCamera, true);
    // The car stays active in the world and merely loses the player's control.
    if (playerCar)
        if (auto* controller = playerCar->GetComponent<packages::vehicle::VehicleController>())
            controller->SetPlayerControl(false);
    // Out of the car the character stands where it was carried.
    if (tpsPlayer) tpsPlayer->transform().SetParent(nullptr, true);
}

void GameManager::ActivateCarMode() {
    isCarOn = true;
    engine::Time::SetFixedDeltaTime(kInCarStep);
    if (playerCar) {
        // A car without this component is neither activated nor controlled, though the cameras and
        // canvases still change over.
        if (auto* controller = playerCar->GetComponent<packages::vehicle::VehicleController>()) {
            playerCar->SetActive(true);
            controller->SetPlayerControl(true);
        }
    }
    if (rccCanvas) rccCanvas->SetActive(true);
    SetCamera(rccCamera, true);
    if (engine::GameObject* character = tpsPlayer.get()) {
        character->SetActive(false);
        SetCharacterPhysics(*character, true);
    }
    if (tpsCanvas) tpsCanvas->SetActive(false);
    SetCamera(tpsCamera, false);
    // With no car, or no PlayerCarManager on it, the character stays unattached and reappears on
    // foot where it was hidden.
    if (!tpsPlayer || !playerCar) return;
    const auto* monitor = playerCar->GetComponent<PlayerCarManager>();
    if (!monitor) return;
    engine::Transform& character = tpsPlayer->transform();
    // Attached first and then moved to the entry point, the character keeps that place relative to
    // the car: after a straight 200 metre drive it has moved 200 metres too. Without an entry
    // point it keeps the offset it had on entering.
    character.SetParent(&playerCar->transform(), true);
    if (monitor->enterPosition)
        character.SetPositionAndRotation(monitor->enterPosition->position(),
                                         monitor->enterPosition->rotation());
}

void GameManager::SwitchController() {
    // The panel hides itself after its fade, so it has to be activated again for each switch.
    if (fadeInOutPanel) fadeInOutPanel->SetActive(true);
    if (isCarOn)
        ActivateTPSMode();
    else
        ActivateCarMode();
    engine::Log::Info("Controller Change");
}

void GameManager::AllTrafficCars() {
    // A container already assigned is kept; the search by name runs just when there is none.
    if (trafficContainer) return;
    if (engine::GameObject* container = engine::GameObject::Find("TrafficCarsContainer"))
        trafficContainer = container;
}

}  // namespace game
