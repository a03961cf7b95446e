/*
 * Collisions with barrels push the car's body, which Start looks up, while trigger entries turn
 * loose props solid.
 */
#include "game/vehicle/CollisionDetector.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void CollisionDetector::Reflect(engine::Reflector<CollisionDetector>& r) {
    r.Field("rb", &CollisionDetector::rb);
}

engine::Vector3 CollisionDetector::BarrelKick(engine::Vector3 n) {
    // A normal of (0, 0, 1) gives (0, 20, 8), while (0, 0, -1) gives (0, 0, -8) with no lift.
    return {8 * n.x, 10 * (n.z + 1), 8 * n.z};
}

void CollisionDetector::Start() {
    rb = GetComponent<engine::Rigidbody>();
}

void CollisionDetector::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag(kExplosiveTag)) return;
    if (collision.contacts.empty()) return;
    if (engine::Rigidbody* body = rb.get())
        body->AddForce(BarrelKick(collision.contacts.front().normal), engine::ForceMode::VelocityChange);
}

void CollisionDetector::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& prop = other.gameObject();
    if (!prop.CompareTag(kLoosePropTag)) return;
    // A prop that already has a body keeps it, so a repeated entry adds no second one.
    if (!prop.GetComponent<engine::Rigidbody>()) prop.AddComponent<engine::Rigidbody>();
    // Once it is no trigger, this collider blocks the car instead of letting it through.
    if (auto* first = prop.GetComponent<engine::Collider>()) first->SetTrigger(false);
}

}  // namespace game
