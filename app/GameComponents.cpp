/*
 * Fills the current engine's registry with the component types of the packages and then of the
 * game, so that content can name them.
 */
#include "app/GameComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/ads/AdPacingComponents.h"
#include "game/ads/AdsComponents.h"
#include "game/effects/EffectsComponents.h"
#include "game/frontend/FrontendComponents.h"
#include "game/gameplay/GameplayComponents.h"
#include "game/gameplay/RaceComponents.h"
#include "game/navigation/NavigationComponents.h"
#include "game/vehicle/VehicleComponents.h"
#include "packages/character/CharacterComponents.h"
#include "packages/racing/RacingComponents.h"
#include "packages/traffic/TrafficComponents.h"
#include "packages/uianim/UiAnimComponents.h"
#include "packages/vehicle/VehicleComponents.h"

namespace citydrive_app {

// Each engine needs its own call before content is loaded: the content check takes this function
// as a callback, and the run calls it again on the engine it plays.
void RegisterGameComponents() {
    engine::ComponentRegistry& registry = engine::Components();
    packages::vehicle::RegisterVehicleComponents(registry);
    packages::character::RegisterCharacterComponents(registry);
    packages::traffic::RegisterTrafficComponents(registry);
    packages::racing::RegisterRacingComponents(registry);
    packages::uianim::RegisterUiAnimComponents(registry);
    game::RegisterAdsComponents(registry);
    game::RegisterAdPacingComponents(registry);
    game::RegisterEffectsComponents(registry);
    game::RegisterFrontendComponents(registry);
    game::RegisterGameplayComponents(registry);
    game::RegisterRaceComponents(registry);
    game::RegisterNavigationComponents(registry);
    // Not the call made first: the packages and the game each have a function of this name, told
    // apart by namespace.
    game::RegisterVehicleComponents(registry);
}

}  // namespace citydrive_app
