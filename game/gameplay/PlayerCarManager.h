#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"

namespace game {

class RewardHandlerOnDistance;

// On every drivable player car: measures the distance driven outside missions and adds it to the
// saved lifetime total when the car goes away, shows the total against the next distance target,
// and reports the level volumes the car enters.
class PlayerCarManager : public engine::Behaviour {
public:
    // The latest car to wake; reads as absent once that car is gone.
    static inline engine::Ref<PlayerCarManager> Instance;

    engine::Ref<engine::Transform> enterPosition;  // where the character rides
    engine::Vector3 lastPosition;                  // world, at the end of the previous frame
    float totalDistance = 0;                       // metres driven outside missions by this car
    float tempdist = 0;                            // kilometres added by the last save
    engine::Ref<RewardHandlerOnDistance> travelRewardHandler;
    std::int32_t currentTargetIndex = 0;  // into the reward component's targetDistance

    static void Reflect(engine::Reflector<PlayerCarManager>& r);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Kilometres: the saved lifetime total plus what this car has driven and not yet saved.
    float LiveTotal() const;
};

}  // namespace game
