#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

namespace packages::vehicle {
class VehicleController;
}

namespace game {

// On the player's race car: drives its brake lights, reversing light and shadow from the car
// controller, and moves the race on to the next checkpoint each time the car passes one.
class RacingCarManager : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "RacingCarManager";
    static constexpr std::string_view kCheckPointTag = "CheckPoint";
    static constexpr float kLightsOnInput = 0.1f;  // brake or handbrake input that lights the brake lights

    // The first one to wake wins.
    static inline engine::Ref<RacingCarManager> Instance;

    engine::Ref<packages::vehicle::VehicleController> carController;
    std::int32_t checkPointIndex = 0;  // race checkpoints passed; also the one shown next
    engine::Ref<engine::GameObject> carShadow;
    engine::Ref<engine::GameObject> reverseLight;
    engine::Ref<engine::GameObject> brakeLights;

    static void Reflect(engine::Reflector<RacingCarManager>& r);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
