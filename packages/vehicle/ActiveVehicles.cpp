/*
 * Keeps the list of enabled car controllers and picks the player's car from it. Find only looks
 * the list up, while Current creates it when needed.
 */
#include "packages/vehicle/ActiveVehicles.h"

#include "engine/core/Engine.h"
#include "packages/vehicle/VehicleController.h"

namespace packages::vehicle {

ActiveVehicles* ActiveVehicles::Find() {
    engine::Engine* running = engine::Engine::CurrentOrNull();
    return running ? running->FindSystem<ActiveVehicles>() : nullptr;
}

ActiveVehicles& ActiveVehicles::Current() {
    return engine::Engine::Current().GetOrCreateSystem<ActiveVehicles>();
}

void ActiveVehicles::Add(VehicleController& car) {
    // Removing first prevents duplicates and moves a car enabled again to the end, which
    // PlayerControlled searches first.
    Remove(car);
    cars_.emplace_back(&car);
}

void ActiveVehicles::Remove(const VehicleController& car) {
    // Destroyed cars left their entries empty; they go too.
    std::erase_if(cars_, [&](const engine::Ref<VehicleController>& c) { return !c || c.get() == &car; });
}

VehicleController* ActiveVehicles::PlayerControlled() const {
    for (auto it = cars_.rbegin(); it != cars_.rend(); ++it) {
        VehicleController* car = it->get();
        // A car with a program is passed over even when its player control is on.
        if (car && car->playerControl && !car->program) return car;
    }
    return nullptr;
}

}  // namespace packages::vehicle
