#pragma once

#include "engine/core/EngineSystem.h"
#include "engine/core/Vector2.h"

namespace packages::character {

// The player's on-foot input of the running engine, set by the front end or a test.
class CharacterInput final : public engine::EngineSystem {
public:
    engine::Vector2 move;  // x to the right, y forwards, each -1..1, relative to the camera
    bool run = false;
    bool jump = false;  // taken by the character when it leaves the ground

    static CharacterInput& Current();
};

}  // namespace packages::character
