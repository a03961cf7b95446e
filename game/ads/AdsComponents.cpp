/*
 * Registers the ad manager and the analytics startup; the other components of this folder are not
 * registered here.
 */
#include "game/ads/AdsComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/ads/AnalyticsStartup.h"

namespace game {

void RegisterAdsComponents(engine::ComponentRegistry& registry) {
    registry.RegisterComponent<AdmobAdsManager>();
    registry.RegisterComponent<AnalyticsStartup>();
}

}  // namespace game
