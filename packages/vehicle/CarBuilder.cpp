#include "packages/vehicle/CarBuilder.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "packages/vehicle/VehicleController.h"

namespace packages::vehicle {

VehicleController& AddCarComponents(engine::GameObject& car, float mass) {
    auto& body = car.AddComponent<engine::Rigidbody>();
    body.mass = mass;
    body.angularDrag = 0.1f;
    // The box sits high on the body's origin, which keeps the centre of mass low.
    auto& box = car.AddComponent<engine::BoxCollider>();
    box.SetSize({1.8f, 1.0f, 4.2f});
    box.SetCenter({0, 0.3f, 0});
    return car.AddComponent<VehicleController>();
}

}  // namespace packages::vehicle
