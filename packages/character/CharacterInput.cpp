/*
 * Fetches the running engine's single input object, creating it on first use.
 */
#include "packages/character/CharacterInput.h"

#include "engine/core/Engine.h"

namespace packages::character {

CharacterInput& CharacterInput::Current() {
    return engine::Engine::Current().GetOrCreateSystem<CharacterInput>();
}

}  // namespace packages::character
