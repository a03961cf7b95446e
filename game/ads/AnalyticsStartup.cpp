#include "game/ads/AnalyticsStartup.h"

#include "engine/core/Ref.h"
#include "packages/analytics/Analytics.h"

namespace game {

void AnalyticsStartup::Start() {
    engine::Ref<AnalyticsStartup> self = this;
    packages::analytics::Analytics::Current().CheckAndFixDependencies(
        [self](packages::analytics::DependencyStatus status) {
            if (AnalyticsStartup* startup = self.get()) startup->OnDependenciesChecked(status);
        });
}

void AnalyticsStartup::OnDependenciesChecked(packages::analytics::DependencyStatus status) {
    dependencyStatus_ = status;
    if (status != packages::analytics::DependencyStatus::Available) return;
    packages::analytics::Analytics::Current().SetAnalyticsCollectionEnabled(true);
    analyticsInitialized = true;
    remoteInitialized = true;
}

}  // namespace game
