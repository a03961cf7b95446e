#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace game {

// One per level template: the level's checkpoints in passing order, of which only the current one
// is shown with the shared marker on it, its start point and its celebration effect.
class LevelHandler : public engine::Behaviour {
public:
    // The handler of the level in play: the latest to wake or be enabled.
    static inline engine::Ref<LevelHandler> instance;

    engine::Ref<engine::Transform> startingPosition;
    engine::Ref<engine::GameObject> levelCompleteParticles;  // may be absent
    std::vector<engine::Ref<engine::GameObject>> checkPoints;
    std::int32_t currentCheckpoint = 0;  // the number of checkpoints once all are passed

    static void Reflect(engine::Reflector<LevelHandler>& r);

    void Awake() override;
    void OnEnable() override;

    // Passes `checkpoint` if it is the current one; any other object changes nothing.
    void CheckPointReached(engine::GameObject& checkpoint);

private:
    void ShowCheckpoint(std::size_t index);
};

}  // namespace game
