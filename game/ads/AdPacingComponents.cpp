/*
 * Hands four component types to the caller's registry as template arguments; a further pacing
 * component joins by including its header and adding a line here.
 */
#include "game/ads/AdPacingComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/ads/InternetChecker.h"
#include "game/ads/Loading_Instertial.h"
#include "game/ads/MediumBannerHandler.h"
#include "game/ads/RacingAdEnable.h"

namespace game {

void RegisterAdPacingComponents(engine::ComponentRegistry& registry) {
    registry.RegisterComponent<MediumBannerHandler>();
    registry.RegisterComponent<InternetChecker>();
    registry.RegisterComponent<Loading_Instertial>();
    registry.RegisterComponent<RacingAdEnable>();
}

}  // namespace game
