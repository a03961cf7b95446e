#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "packages/analytics/DependencyStatus.h"

namespace game {

// Placed in a scene: when first started, has the analytics SDK check the services it needs on the
// device and, when all are available, turns its data collection on. Nothing waits for it; the ad
// revenue reports are sent whether or not it has finished.
class AnalyticsStartup : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "AnalyticsStartup";

    static inline bool analyticsInitialized = false;
    static inline bool remoteInitialized = false;

    void Start() override;

    packages::analytics::DependencyStatus dependencyStatus() const { return dependencyStatus_; }

private:
    void OnDependenciesChecked(packages::analytics::DependencyStatus status);

    // Before the check completes: unavailable for another reason.
    packages::analytics::DependencyStatus dependencyStatus_ =
        packages::analytics::DependencyStatus::UnavailableOther;
};

}  // namespace game
