#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "packages/analytics/AnalyticsSink.h"
#include "packages/analytics/DependencyStatus.h"
#include "packages/analytics/Parameter.h"

namespace packages::analytics {

// Predefined names.
inline constexpr std::string_view EventAdImpression = "ad_impression";
inline constexpr std::string_view ParameterAdPlatform = "ad_platform";
inline constexpr std::string_view ParameterAdSource = "ad_source";
inline constexpr std::string_view ParameterAdUnitName = "ad_unit_name";
inline constexpr std::string_view ParameterAdFormat = "ad_format";
inline constexpr std::string_view ParameterValue = "value";
inline constexpr std::string_view ParameterCurrency = "currency";

// The analytics SDK of one running engine. Events go to its sink while data collection is on
// (it is on from the start); with collection off they are dropped. The default sink is
// "analytics.jsonl" in the save folder when the engine's settings live in a file, and memory
// otherwise or when that file cannot be opened (said once in the error log).
class Analytics : public engine::EngineSystem {
public:
    static constexpr const char* FileName = "analytics.jsonl";
    using DependencyCompletion = std::function<void(DependencyStatus)>;

    // Sends events to the default sink, made on the first event.
    Analytics() = default;
    explicit Analytics(std::unique_ptr<AnalyticsSink> sink) : sink_(std::move(sink)) {}

    // The running engine's SDK, made on first use.
    static Analytics& Current();

    void SetSink(std::unique_ptr<AnalyticsSink> sink) { sink_ = std::move(sink); }
    // Events go to a fresh memory sink from now on; returns it.
    MemorySink& UseMemorySink();
    AnalyticsSink& sink();

    void LogEvent(std::string_view name, std::vector<Parameter> parameters = {});
    void LogEvent(std::string_view name, std::initializer_list<Parameter> parameters) {
        LogEvent(name, std::vector<Parameter>(parameters));
    }

    void SetAnalyticsCollectionEnabled(bool enabled) { collectionEnabled_ = enabled; }
    bool analyticsCollectionEnabled() const { return collectionEnabled_; }

    // Checks the services the SDK needs on the device; the completion runs on the main thread from
    // the next frame, with the status that SetDependencyStatus set (Available unless told).
    void CheckAndFixDependencies(DependencyCompletion completion);
    void SetDependencyStatus(DependencyStatus status) { dependencyStatus_ = status; }

    void Update(float unscaledSeconds) override;

private:
    std::unique_ptr<AnalyticsSink> sink_;
    bool collectionEnabled_ = true;
    DependencyStatus dependencyStatus_ = DependencyStatus::Available;
    std::vector<DependencyCompletion> pending_;
};

}  // namespace packages::analytics
