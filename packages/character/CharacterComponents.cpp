/*
 * Registers the character and its camera, this package's two components; CharacterInput is left
 * out, being an engine system and not a component.
 */
#include "packages/character/CharacterComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "packages/character/CharacterCamera.h"
#include "packages/character/ThirdPersonCharacter.h"

namespace packages::character {

void RegisterCharacterComponents(engine::ComponentRegistry& registry) {
    registry.RegisterComponent<ThirdPersonCharacter>();
    registry.RegisterComponent<CharacterCamera>();
}

}  // namespace packages::character
