#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// Puts the vehicle package's controls into on-screen touch mode when first started.
class SwtichController : public engine::Behaviour {
public:
    void Start() override;
};

}  // namespace game
