/*
 * Keeps this object facing the player's car, using the car's position in LateUpdate, after the
 * frame's ordinary updates.
 */
#include "game/navigation/CheckPointDirection.h"

#include "game/gameplay/GameManager.h"
#include "game/navigation/FaceFlat.h"

namespace game {

void CheckPointDirection::Reflect(engine::Reflector<CheckPointDirection>& r) {
    r.Field("playerTransform", &CheckPointDirection::playerTransform);
}

void CheckPointDirection::Start() {
    TakePlayerCar();
}

void CheckPointDirection::LateUpdate() {
    // Looks the car up again whenever the reference is absent, so a car that appears after Start
    // is still picked up.
    if (!playerTransform) TakePlayerCar();
    if (engine::Transform* car = playerTransform.get()) FaceFlat(transform(), car->position());
}

void CheckPointDirection::TakePlayerCar() {
    if (engine::Transform* car = GameManager::PlayerCarTransform()) playerTransform = car;
}

}  // namespace game
