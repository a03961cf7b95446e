#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/Vector3.h"

namespace engine {
class Rigidbody;
}

namespace game {

// On the player's car: explosive barrels ("TNT") throw the car up when it hits them, and loose
// props ("AddRigidbody") become physical the first time the car touches them.
class CollisionDetector : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "CollisionDetector";
    static constexpr std::string_view kExplosiveTag = "TNT";
    static constexpr std::string_view kLoosePropTag = "AddRigidbody";

    engine::Ref<engine::Rigidbody> rb;

    static void Reflect(engine::Reflector<CollisionDetector>& r);

    // The velocity change a barrel gives the car for a contact normal n (pointing from the
    // barrel towards the car): (8 n.x, 10 (n.z + 1), 8 n.z). The lift comes from n.z, not n.y.
    static engine::Vector3 BarrelKick(engine::Vector3 normal);

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
