/*
 * Fetches the running engine's shared driving input, created when first needed.
 */
#include "packages/vehicle/PlayerInput.h"

#include "engine/core/Engine.h"

namespace packages::vehicle {

PlayerInput& PlayerInput::Current() {
    return engine::Engine::Current().GetOrCreateSystem<PlayerInput>();
}

}  // namespace packages::vehicle
