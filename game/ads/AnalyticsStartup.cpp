/*
 * Starts the dependency check and finishes the setup in its callback, which is dropped if the
 * component is gone by then.
 */
#include "game/ads/AnalyticsStartup.h"

#include "game/ads/CallWhileAlive.h"
#include "packages/analytics/Analytics.h"

namespace game {

void AnalyticsStartup::Start() {
    packages::analytics::Analytics::Current().CheckAndFixDependencies(
        CallWhileAlive(this, &AnalyticsStartup::OnDependenciesChecked));
}

void AnalyticsStartup::OnDependenciesChecked(packages::analytics::DependencyStatus status) {
    dependencyStatus_ = status;
    // Any other status leaves both flags false; the status stored above still tells why.
    if (status != packages::analytics::DependencyStatus::Available) return;
    packages::analytics::Analytics::Current().SetAnalyticsCollectionEnabled(true);
    analyticsInitialized = true;
    remoteInitialized = true;
}

}  // namespace game
