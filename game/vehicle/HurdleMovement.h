#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"

namespace game {

// One moving part of an obstacle: it slides back and forth between two points, or turns by a
// fixed angle, rests and turns again, for as long as the hurdle is active. A player inside the
// hurdle's trigger volume rides on the moving part. Positions and angles are local to the moving
// part's parent; every wait is on game (scaled) time.
class HurdleMovement : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "HurdleMovement";
    static constexpr std::string_view kPlayerTag = "Player";
    static constexpr float kArrivalDistance = 0.01f;  // metres: close enough to an end of the slide

    enum class ActionType : std::int32_t { Move = 0, Rotate = 1 };

    ActionType action = ActionType::Move;
    engine::Ref<engine::Transform> targetObject;  // absent: the hurdle's first child
    engine::Vector3 moveMin;                      // local position
    engine::Vector3 moveMax;                      // local position; the first leg goes here
    float moveSpeed = 2;                          // units per second
    float moveDelay = 1;                          // seconds of rest at each end
    engine::Vector3 rotateAngles{0, 180, 0};      // degrees added per turn, per axis
    float rotateSpeed = 90;                       // degrees per second, along rotateAngles
    float rotateDelay = 1;                        // seconds of rest after each turn
    engine::Vector3 targetPosition;
    engine::Vector3 startPosition;
    bool movingForward = true;

    static void Reflect(engine::Reflector<HurdleMovement>& r);

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    engine::Routine MoveRoutine();
    engine::Routine RotateRoutine();
};

}  // namespace game

template <>
struct engine::EnumNames<game::HurdleMovement::ActionType> {
    static constexpr std::array<std::string_view, 2> names{"Move", "Rotate"};
};
