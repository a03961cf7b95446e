#include "game/frontend/FrontendComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/frontend/SoundManager.h"

namespace game {

void RegisterFrontendComponents(engine::ComponentRegistry& registry) {
    registry.RegisterComponent<SoundManager>();
}

}  // namespace game
