#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// A volume that completes the level whenever the player enters it; it stays active, so every
// further entry completes the level again.
class LevelCompleteTrigger : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
